/*
 * Switches a camera to a replacement shader and feeds that shader through global values. onEnable
 * checks the shader name once, onPreRender applies the values and the shader before each render of
 * its own camera, and onDisable puts both back.
 */
#include "story/camera/night_vision.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/render/shader_globals.h"

namespace vorthane {

namespace {

// The replacement shaders the renderer draws with.
bool knownShader(const std::string& name) { return name == "Brighten"; }

}  // namespace

void NightVision::onEnable() {
    found_ = knownShader(nightvisionShader);
    if (!found_) vp::log::error("NightVision: no shader \"" + nightvisionShader + "\", the camera keeps its own");
}

void NightVision::onPreRender(vp::Camera* camera) {
    vp::Camera* own = object()->getComponent<vp::Camera>();
    // The call can name another camera; only the one on this object may take the shader.
    if (!own || camera != own) return;
    vp::shaderGlobals().setFloat("_Bright", bright ? 1.0f : 0.0f);
    if (bright) vp::shaderGlobals().setFloat("_Brightness", brightness);
    if (found_) own->setReplacementShader(nightvisionShader);
}

void NightVision::onDisable() {
    // Resets the shader only if it is still the one set here, so a replacement set by other code
    // survives.
    if (vp::Camera* own = object()->getComponent<vp::Camera>())
        if (own->replacementShader == nightvisionShader) own->resetReplacementShader();
    vp::shaderGlobals().setFloat("_Bright", 0.0f);
    vp::shaderGlobals().setFloat("_Brightness", 1.0f);
}

VP_REGISTER(NightVision) {
    type.base<vp::Behaviour>().VP_FIELD(bright).VP_FIELD(brightness).VP_FIELD(nightvisionShader);
}

}  // namespace vorthane

// NightVision: on a camera, the night-vision picture. Before its camera renders it sets the
// global shader values "_Bright" (1 when `bright`, else 0) and "_Brightness", and the camera draws
// everything with the night-vision replacement shader; switched off, the camera's own shaders
// and a normal brightness come back.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"

namespace vorthane {

class NightVision : public vp::Behaviour {
public:
    bool bright = true;
    float brightness = 2;
    // The replacement shader's name.
    std::string nightvisionShader = "Brighten";

    // Looks the shader up.
    void onEnable() override;
    // Sets the globals and the camera's shader.
    void onPreRender(vp::Camera* camera) override;
    // Gives the camera its own shaders back and the globals their normal values.
    void onDisable() override;

private:
    bool found_ = false;
};

}  // namespace vorthane

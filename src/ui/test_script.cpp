/*
 * Copies this component's enabled state to an image filter through the two hooks; an empty
 * reference is ignored.
 */
#include "ui/test_script.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void TestScript::onEnable() {
    if (vp::ImageFilter* f = rain.get()) f->setEnabled(true);
}

void TestScript::onDisable() {
    if (vp::ImageFilter* f = rain.get()) f->setEnabled(false);
}

VP_REGISTER(TestScript) { type.base<vp::Behaviour>().VP_FIELD(rain); }

}  // namespace vorthane

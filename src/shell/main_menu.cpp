#include "shell/main_menu.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "shell/sound_manager.h"

namespace vorthane {

void MainMenu::btnEvents(std::string name) {
    if (name == "Play") vp::scenes().requestLoad(vp::scenes().activeIndex() + 1);
    else vp::log::error("MainMenu: no menu action \"" + name + "\"");
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "MainMenu", "button sound skipped"))
        sound->playButtonEffect();
}

VP_REGISTER(MainMenu) { type.base<vp::Behaviour>().VP_METHOD(btnEvents); }

}  // namespace vorthane

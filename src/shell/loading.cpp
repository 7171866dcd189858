/*
 * Takes one of two routes, chosen by tempDelay: onEnable starts loadRoutine at once, or update
 * adds up frame times until TimeDelay and starts it from there. tempDelay is both the setting and
 * the running state, so clearing it is what stops update from starting a second load. The routine
 * waits frame by frame instead of blocking.
 */
#include "shell/loading.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_rect.h"
#include "shell/sound_manager.h"

namespace vorthane {

void Loading::onEnable() {
    if (loadingFiller) loadingFiller->setFillAmount(0);
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "Loading", "music not stopped")) {
        if (sound->musicPlayer) sound->musicPlayer->stop();
        if (sound->soundPlayer) sound->soundPlayer->stop();
    }
    if (!tempDelay) startRoutine(loadRoutine(), "loadRoutine");
}

void Loading::update() {
    if (!tempDelay) return;
    if (tempDelayTimer < TimeDelay) {
        const float dt = static_cast<float>(vp::engine().time().deltaTime);
        tempDelayTimer += dt;
        if (loadingFiller) {
            // The step is a share of the distance left, so the bar slows as it nears 0: with dt
            // 0.02 the step is 0.03 and x goes from -100 to -97. The cap at 1 keeps a long frame
            // from overshooting.
            const float step = std::min(1.0f, std::max(0.0f, dt * 1.5f));
            // A UI filler's local position is its anchored position: that is what places it on
            // the screen (its transform's position does not move the picture).
            if (vp::UIRect* rect = loadingFiller->object()->getComponent<vp::UIRect>()) {
                const float x = rect->anchoredPosition.x;
                rect->anchoredPosition = {x + (0 - x) * step, 0};
            } else {
                vp::Transform& bar = loadingFiller->object()->transform();
                const float x = bar.localPosition().x;
                bar.setLocalPosition({x + (0 - x) * step, 0, 0});
            }
        }
    }
    // Tested apart from the counting above, so the frame that completes the wait also starts the
    // load.
    if (tempDelayTimer >= TimeDelay) {
        tempDelay = false;
        startRoutine(loadRoutine(), "loadRoutine");
    }
}

vp::Routine Loading::loadRoutine() {
    std::shared_ptr<vp::SceneLoad> load = vp::scenes().loadAsync(vp::scenes().activeIndex() + 1);
    while (load && !load->isDone && !load->failed && !load->superseded) co_await vp::nextFrame();
}

VP_REGISTER(Loading) {
    type.base<vp::Behaviour>()
        .VP_FIELD(loadingFiller)
        .VP_FIELD(tempDelay)
        .VP_FIELD(tempDelayTimer)
        .VP_FIELD(TimeDelay);
}

}  // namespace vorthane

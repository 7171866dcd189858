/*
 * Opens the level screen on the stored level and routes its buttons to other scenes or panels.
 * awake() copies the stored level into the static levelNumber, which the level buttons compare
 * themselves with, and scrolls the row to it. Scene changes are relative to the active build
 * index, so the order of scenes in the build matters. setSelected and changeStatus reach the
 * Levels components through the container's children, with child position as level number.
 */
#include "shell/level_selection.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_rect.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/bundles_retriever.h"  // meets: BundlesRetriever's singleton
#include "shell/constant_values.h"
#include "shell/levels.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"
#include "ui/drag_scroll.h"  // meets: the level row's scroller, on the row itself

namespace vorthane {

namespace {

// A missing sound manager costs the sound alone; the button's action goes on.
void playButtonSound() {
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "LevelSelection", "button sound skipped"))
        sound->playButtonEffect();
}

}  // namespace

void LevelSelection::awake() {
    levelNumber = vp::prefs().getInt(keys::kLevels);
    if (container) {
        // A stored level without an entry leaves the row where it stands and logs an error; the
        // screen still opens.
        if (levelNumber >= 0 && levelNumber < static_cast<int>(containerPos.size())) {
            float x = containerPos[levelNumber];
            // The stored places suit the landscape row; the row's scroller moves them to the
            // same point of its range on a screen of another width.
            const vp::Transform* row = container->transform().parent();
            // Without a parent or a scroller on it, the stored x is used unchanged.
            if (const DragScroll* scroll = row ? row->object()->getComponent<DragScroll>() : nullptr)
                x = scroll->fromDesign(x);
            container->transform().setLocalPosition({x, 0, 0});
            // On the canvas the list's rectangle follows.
            if (vp::UIRect* rect = container->getComponent<vp::UIRect>()) rect->anchoredPosition = {x, 0};
        } else
            vp::log::error("LevelSelection: no container position for level " + std::to_string(levelNumber));
    } else {
        vp::log::error("LevelSelection: no container");
    }
    // Reached even when the container is missing, so the screen opens on panel 0 with time
    // running.
    activatingPanels(0);
    vp::engine().setTimeScale(1);
}

void LevelSelection::btnPlayEvent() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "LevelSelection", "interstitial skipped"))
        ads->ShowInterstitial();
    playButtonSound();
    loadRelative(1);
}

void LevelSelection::btnBackEvent() {
    playButtonSound();
    loadRelative(-1);
}

void LevelSelection::StoryModeScene() {
    // Without the content the scene change is dropped, whether or not the retriever is there to
    // show its panel.
    if (!ConstantValues::AssetBundleLoaded) {
        if (auto* retriever = vp::instanceOr(BundlesRetriever::Instance, "LevelSelection", "content panel skipped"))
            retriever->ShowError();
        return;
    }
    loadRelative(3);
}

// An n outside the list hides all the panels; empty entries still count as positions.
void LevelSelection::activatingPanels(int n) {
    for (size_t i = 0; i < panels.size(); ++i)
        if (vp::SceneObject* panel = panels[i].get()) panel->setActive(static_cast<int>(i) == n);
}

void LevelSelection::setSelected(int n) {
    if (!container) {
        vp::log::error("LevelSelection: no container to select in");
        return;
    }
    const auto& children = container->transform().children();
    // A child without a Levels component is skipped but keeps its index, so the numbering matches
    // Levels::levelIndex.
    for (size_t i = 0; i < children.size(); ++i)
        if (Levels* level = children[i]->object()->getComponent<Levels>())
            level->isSelected = static_cast<int>(i) == n;
}

void LevelSelection::changeStatus() {
    if (!container) {
        vp::log::error("LevelSelection: no container to update");
        return;
    }
    const int unlocked = vp::prefs().getInt(keys::kLevels);
    const auto& children = container->transform().children();
    // The bound is inclusive: a stored 3 updates buttons 0 to 3. Each gets the selected level, not
    // its own, and works out for itself whether it is the one.
    for (size_t i = 0; i < children.size() && static_cast<int>(i) <= unlocked; ++i)
        if (Levels* level = children[i]->object()->getComponent<Levels>()) level->unlockedStatus(levelNumber);
}

void LevelSelection::loadRelative(int offset) {
    // From scene 4, offsets 1, -1 and 3 request scenes 5, 3 and 7.
    vp::scenes().requestLoad(vp::scenes().activeIndex() + offset);
}

VP_REGISTER(LevelSelection) {
    type.base<vp::Behaviour>()
        .VP_STATIC(levelNumber)
        .VP_FIELD(container)
        .VP_FIELD(containerPos)
        .VP_FIELD(panels)
        .VP_METHOD(btnPlayEvent)
        .VP_METHOD(btnBackEvent)
        .VP_METHOD(StoryModeScene)
        .VP_METHOD(activatingPanels)
        .VP_METHOD(setSelected)
        .VP_METHOD(changeStatus);
}

}  // namespace vorthane

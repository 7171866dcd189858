/*
 * Runs the stage ladder of the arcade mode. start fills the stage slots, locks and opens the
 * buttons from the stored progress and marks the current stage. A choice then sets the manager's
 * selected stage and goes on to DelayInLoading, which starts the battle through the loading screen
 * on the same object. The lists of locks, buttons, stages and music share one slot index, and
 * start must run first because the other methods rely on the manager it found.
 */
#include "fight/fight_level_selection.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fight_stage.h"
#include "platform/fighting/loading_battle_screen.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

// Gives null for an index outside the list as well as for an unset entry, so the lists may be
// shorter than the ladder.
template <class T>
T* at(const std::vector<vp::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

void setActive(vp::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void FightLevelSelection::start() {
    if (vp::SceneObject* holder = vp::engine().find("Vantor Manager"))
        manager_ = holder->getComponent<vp::fighting::FightManager>();
    if (!manager_) vp::log::error("FightLevelSelection: no engine manager on \"Vantor Manager\"");
    // The stages of the pack's arena come from the engine's catalogue.
    if (vp::fighting::FightManager* m = manager_.get()) {
        const auto& catalogue = m->stages();
        if (Stages.size() < static_cast<size_t>(kSlots)) Stages.resize(kSlots);
        // Slots already set keep their stage; only empty ones take the catalogue entry of the same
        // index.
        for (int i = 0; i < kSlots; ++i)
            if (!Stages[i] && i < static_cast<int>(catalogue.size()) && catalogue[i]) Stages[i] = catalogue[i]->object();
    }
    auto& store = vp::prefs();
    const int open = store.getInt(keys::kTotalLevels, keys::kTotalLevelsDefault);
    // Every slot is locked first, so the next loop only has to open the lower ones: a stored count
    // of 3 frees slots 0, 1 and 2.
    for (int i = 0; i < kSlots; ++i) {
        setActive(at(locks, i), true);
        setActive(at(Unlocks, i), false);
        if (vp::Button* b = at(Buttons, i)) b->interactable = false;
    }
    for (int i = 0; i < std::min(open, static_cast<int>(kSlots)); ++i) {
        setActive(at(locks, i), false);
        setActive(at(Unlocks, i), true);
        if (vp::Button* b = at(Buttons, i)) b->interactable = true;
    }
    const int current = store.getInt(keys::kArcadeLevel);
    vp::log::error("Current_unlocked_level is " + std::to_string(current));
    vp::log::error("totalLevels is " + std::to_string(open));
    if (vp::Button* b = at(Buttons, current)) {
        // The current mark is the button's fourth child, index 3, so the order of the children
        // matters.
        const auto& children = b->object()->transform().children();
        if (children.size() > 3) children[3]->object()->setActive(true);
        else vp::log::error("FightLevelSelection: stage button " + std::to_string(current) + " has no current mark");
    }
    vp::log::error(std::to_string(current));
}

vp::SceneObject* FightLevelSelection::stageAt(int slot) const { return at(Stages, slot); }

void FightLevelSelection::LevelSelectionBtn(int i) {
    // Numbers 1 to 9 name their own slot and any other falls back to slot 0, while the level
    // stored below keeps i as given.
    const int s = i >= 1 && i <= 9 ? i : 0;
    if (vp::fighting::FightManager* m = manager_.get()) {
        m->selectedStage.name = "Bar_new";
        m->selectedStage.prefab = stageAt(s);
        m->selectedStage.music = at(AudioClips, s);
        if (!stageAt(s)) vp::log::error("FightLevelSelection: no stage in slot " + std::to_string(s));
        m->playSoundFX(SelectSound.get());
    }
    DelayInLoading();
    vp::prefs().setInt(keys::kArcadeLevel, i);
    vp::log::error("Level selected is " + std::to_string(vp::prefs().getInt(keys::kArcadeLevel)));
}

void FightLevelSelection::SelectBtn() {
    vp::fighting::FightManager* m = manager_.get();
    if (m) m->playSoundFX(SelectSound.get());
    // After the last stage "ArcadeLevel" runs past the ladder: the last stage is fought again.
    const int current = std::clamp(vp::prefs().getInt(keys::kArcadeLevel), 0, kSlots - 1);
    // Only the prefab changes here; the clamped number picks the slot and the stored level stays
    // as it was.
    if (m) m->selectedStage.prefab = stageAt(current);
    // The delayed call goes by method name, so the string must match the name registered for
    // DelayInLoading.
    invoke("DelayInLoading", 3);
}

void FightLevelSelection::DelayInLoading() {
    if (auto* loading = object()->getComponent<vp::fighting::LoadingBattleScreen>()) loading->StartBattle();
    else vp::log::error("FightLevelSelection: no loading screen on this object, battle not started");
}

void FightLevelSelection::BtnSound() {
    if (vp::fighting::FightManager* m = manager_.get()) m->playSoundFX(SelectSound.get());
}

VP_REGISTER(FightLevelSelection) {
    type.base<vp::Behaviour>()
        .VP_FIELD(locks)
        .VP_FIELD(Unlocks)
        .VP_FIELD(Stages)
        .VP_FIELD(Characters)
        .VP_FIELD(AudioClips)
        .VP_FIELD(Buttons)
        .VP_FIELD(SelectSound)
        .VP_METHOD(LevelSelectionBtn)
        .VP_METHOD(SelectBtn)
        .VP_METHOD(DelayInLoading)
        .VP_METHOD(BtnSound);
}

}  // namespace vorthane

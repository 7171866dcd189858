#include "platform/fighting/battle_screen.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

void BattleScreen::OnShow() {
    FightScreen::OnShow();
    resultQueued_ = false;
    if (SceneObject* panel = startPanel.get()) {
        panel->setActive(false);
        panel->setActive(true);
    }
    BattleRunner* r = runner.get();
    FightManager* m = manager("battle not started");
    if (!r || !m) {
        log::error("BattleScreen: no runner or manager, no battle");
        return;
    }
    r->object()->setActive(true);
    const auto& fighters = m->fighters();
    const int first = m->chosenFighter(1) >= 0 ? m->chosenFighter(1) : 0;
    const int second = m->opponentFighter();
    auto nameOf = [&](int i) { return i >= 0 && i < static_cast<int>(fighters.size()) ? fighters[i].name : std::string(); };
    r->begin(nameOf(first), nameOf(second), m->battleCpuLevel());
}

void BattleScreen::OnHide() {
    if (SceneObject* panel = startPanel.get()) panel->setActive(false);
    FightScreen::OnHide();
}

void BattleScreen::update() {
    if (!isShown() || resultQueued_) return;
    const BattleRunner* r = runner.get();
    const Battle* battle = r ? r->battle() : nullptr;
    if (!battle || battle->state().phase != Phase::MatchOver) return;
    FightManager* m = manager("result skipped");
    if (!m) return;
    resultQueued_ = true;
    const Outcome outcome = battle->state().matchOutcome;
    const int winner = outcome == Outcome::Player1 ? 1 : outcome == Outcome::Player2 ? 2 : 0;
    Ref<FightManager> manager = m;
    Ref<BattleScreen> self = this;
    m->delayedAction(m->resultsDelay, [manager, self, winner] {
        FightManager* live = manager.get();
        BattleScreen* screen = self.get();
        if (live && screen && screen->isShown()) live->openResults(winner);
    });
}

VP_REGISTER(BattleScreen) {
    type.base<FightScreen>().VP_FIELD(runner).VP_FIELD(startPanel);
}

}  // namespace vp::fighting

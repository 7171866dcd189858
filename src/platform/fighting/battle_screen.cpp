/*
 * Carries one match from opening to result. OnShow starts the battle on the runner and puts the
 * camera straight at its place. From then on update polls the battle for the end of the match,
 * while lateUpdate eases the camera after the fighters; both do nothing while the screen is
 * hidden. The flag resultQueued_ lets a single result through per showing, and cameraPlace serves
 * both the first placement and the following, so they agree on the goal.
 */
#include "platform/fighting/battle_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace vp::fighting {

void BattleScreen::OnShow() {
    FightScreen::OnShow();
    resultQueued_ = false;
    if (SceneObject* panel = startPanel.get()) {
        // Off then on, so a panel left active still goes through a fresh activation.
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
    // An index outside the catalogue becomes an empty name, which begin answers with one of the
    // roster's first two fighters.
    auto nameOf = [&](int i) { return i >= 0 && i < static_cast<int>(fighters.size()) ? fighters[i].name : std::string(); };
    r->begin(nameOf(first), nameOf(second), m->battleCpuLevel());
    // The battle is null when the roster could not be read. Positions are in millimetres, hence
    // the division by 1000.
    if (Camera* camera = Camera::main(); camera && r->battle()) {
        const BattleState& s = r->battle()->state();
        Transform& t = rigOf(*camera);
        t.setPosition(cameraPlace(s.fighters[0].x / 1000.0f, s.fighters[1].x / 1000.0f));
        t.setEulerAngles({cameraPitch, 0, 0});
    }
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
    // Set before the delay starts: the phase stays MatchOver on later frames, and each would queue
    // the results again.
    resultQueued_ = true;
    const Outcome outcome = battle->state().matchOutcome;
    const int winner = outcome == Outcome::Player1 ? 1 : outcome == Outcome::Player2 ? 2 : 0;
    Ref<FightManager> manager = m;
    Ref<BattleScreen> self = this;
    // The action runs later, so it holds Refs and looks both objects up again; a screen hidden
    // meanwhile opens no results. Winner 0 stands for a draw.
    m->delayedAction(m->resultsDelay, [manager, self, winner] {
        FightManager* live = manager.get();
        BattleScreen* screen = self.get();
        if (live && screen && screen->isShown()) live->openResults(winner);
    });
}

Transform& BattleScreen::rigOf(Camera& camera) {
    Transform& own = camera.object()->transform();
    return own.parent() ? *own.parent() : own;
}

Vec3 BattleScreen::cameraPlace(float x1, float x2) const {
    // With the default fields, fighters at -1 and 4 have their middle at 1.5 and are 5 apart, 2
    // beyond the free 3, so the camera backs off 0.9 more and stands at z -5.7.
    const float mid = std::clamp((x1 + x2) * 0.5f, -cameraLimit, cameraLimit);
    const float apart = std::fabs(x1 - x2);
    return {mid, cameraHeight, -(cameraDistance + std::max(0.0f, apart - 3.0f) * 0.45f)};
}

void BattleScreen::lateUpdate() {
    if (!isShown()) return;
    const BattleRunner* r = runner.get();
    const Battle* battle = r ? r->battle() : nullptr;
    Camera* camera = Camera::main();
    if (!battle || !camera) return;
    const BattleState& s = battle->state();
    const Vec3 goal = cameraPlace(s.fighters[0].x / 1000.0f, s.fighters[1].x / 1000.0f);
    Transform& t = rigOf(*camera);
    const Vec3 at = t.position();
    // Covers a tenth of the remaining way in a 1/60 s frame. The cap at 1 keeps a frame longer
    // than 1/6 s from overshooting the goal.
    const float k = std::min(1.0f, static_cast<float>(engine().time().deltaTime) * 6.0f);
    t.setPosition(at + (goal - at) * k);
    t.setEulerAngles({cameraPitch, 0, 0});
}

VP_REGISTER(BattleScreen) {
    type.base<FightScreen>()
        .VP_FIELD(runner)
        .VP_FIELD(startPanel)
        .VP_FIELD(cameraHeight)
        .VP_FIELD(cameraDistance)
        .VP_FIELD(cameraPitch)
        .VP_FIELD(cameraLimit);
}

}  // namespace vp::fighting

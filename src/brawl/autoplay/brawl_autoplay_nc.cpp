/*
 * Plays the brawl by itself: each update samples the scene into a flat view of the stage, lets the
 * brain pick one intent from it, and turns that intent into presses on whichever device the input
 * manager reads. Parts are found before the view is built, because the view is measured from the
 * prisoner they lead to. A record of what is currently held down is shared by the playing and
 * releasing code, so inputs change only where needed and can be let go on disable or a device
 * change. Pickup presses are counted between frames so that an item that will not be taken is
 * eventually ignored.
 */
#include "brawl/autoplay/brawl_autoplay_nc.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "brawl/enemy/enemy_actions_nc.h"
#include "brawl/enemy/enemy_manager_nc.h"
#include "brawl/input/ui_button_nc.h"
#include "brawl/player/player_combat_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl/units/health_pickup_nc.h"
#include "brawl/units/nc_health_system.h"
#include "brawl/units/unit_state_nc.h"
#include "brawl/units/weapon_pickup_nc.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/ui/event_system.h"

namespace vorthane {

namespace {

// Fingers of the autoplay player's touches, clear of a person's first fingers.
constexpr int kTapFinger = 20;
constexpr int kDefendFinger = 21;
// How often the stage's weapons and props are looked for again, in game seconds.
constexpr double kWeaponsEvery = 0.5;
constexpr double kBreakablesEvery = 0.25;

// These strings are compared exactly with the controls' Action and the buttons' actionDown, so a
// change here needs the same change there.
const char* actionName(AutoplayAction a) {
    switch (a) {
        case AutoplayAction::Punch: return "Punch";
        case AutoplayAction::Kick: return "Kick";
        case AutoplayAction::None: break;
    }
    return "";
}

}  // namespace

void BrawlAutoplayNC::onEnable() {
    brain_.reset();
    tries_.clear();
    // Far enough in the past that the first look searches at once instead of waiting out an
    // interval.
    weaponsLookedAt_ = breakablesLookedAt_ = -1000;
}

void BrawlAutoplayNC::onDisable() { releaseAll(); }

// The prisoner is searched for only while the handle is empty; the tries are dropped with it, as
// they belong to the previous one.
void BrawlAutoplayNC::findParts() {
    if (!combat_) {
        combat_ = vp::engine().findObjectOfType<PlayerCombatNC>();
        movement_ = combat_ ? combat_->object()->getComponent<PlayerMovementNC>() : nullptr;
        tries_.clear();
    }
    NCInputManager* manager = manager_.get();
    // An inactive manager is searched past on each frame until an active one turns up, and what
    // was held under it is let go first.
    if (!manager || !manager->object()->activeInHierarchy()) {
        if (manager) releaseAll();
        manager_ = manager = vp::engine().findObjectOfType<NCInputManager>();
    }
    // Release has to come before the switch: playing on the keyboard, for one, never touches the
    // stick or the axes, so a push left from another device would stay on.
    if (manager && manager->inputType != device_) {
        releaseAll();
        device_ = manager->inputType;
    }
}

// With pickupTries at 3, an item counts as given up from its third recorded press; one never
// pressed for is not in the list and stays wanted.
bool BrawlAutoplayNC::givenUp(const vp::SceneObject* item) const {
    for (const Try& t : tries_)
        if (t.item.get() == item) return t.presses >= pickupTries;
    return false;
}

AutoplayView BrawlAutoplayNC::look() {
    AutoplayView v;
    const double now = vp::engine().time().time;
    v.time = static_cast<float>(now);
    PlayerCombatNC* combat = combat_.get();
    if (!combat || !combat->object()->activeInHierarchy()) {
        // Reporting dead makes the brain answer with an empty intent, so the missing prisoner
        // needs no case of its own there.
        v.dead = true;
        return v;
    }
    if (PlayerMovementNC* movement = movement_.get()) right_ = movement->screenRight();
    // The right axis turned a quarter about the vertical: right (1,0,0) gives depth (0,0,1). Its
    // zero y keeps height out of the depth.
    const vp::Vec3 depthAxis(-right_.z, 0, right_.x);
    auto strip = [&](vp::Vec3 p) { return vp::Vec2(glm::dot(p, right_), glm::dot(p, depthAxis)); };

    const vp::Vec3 here = combat->object()->transform().position();
    v.at = strip(here);
    v.dead = combat->dead();
    if (PlayerMovementNC* movement = movement_.get()) v.facing = static_cast<int>(-directionSign(movement->getCurrentDirection()));
    if (auto* state = combat->object()->getComponent<UnitStateNC>())
        v.canAct = stateIn(state->currentState, {UNITSTATENC::IDLE, UNITSTATENC::WALK, UNITSTATENC::RUN, UNITSTATENC::LAND,
                                                 UNITSTATENC::DEFEND});
    // The brain's pickup rule comes before healing and fighting, so an item given up must be
    // hidden here or it would keep the prisoner standing over it.
    v.itemInRange = combat->itemInRange && !givenUp(combat->itemInRange.get());

    for (const auto& e : EnemyManagerNC::enemyList) {
        vp::SceneObject* o = e.get();
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        auto* actions = o->getComponent<EnemyActionsNC>();
        if (!actions || actions->isDead || actions->enemyState == UNITSTATENC::DEATH) continue;
        AutoplayFoe foe;
        foe.at = strip(o->transform().position());
        // An enemy that stays in ATTACK past windUpWindow stops being a threat, so the guard
        // answers only the early part of a blow.
        foe.windingUp = actions->enemyState == UNITSTATENC::ATTACK && now - actions->lastAttackTime < windUpWindow;
        v.foes.push_back(foe);
    }

    // Searching is spaced out, but the handles are read again each frame, so moving or vanished
    // items are followed between searches. The second test searches at once if the clock has gone
    // back.
    if (now - weaponsLookedAt_ >= kWeaponsEvery || now < weaponsLookedAt_) {
        weaponsLookedAt_ = now;
        weapons_.clear();
        for (WeaponPickupNC* w : vp::engine().findObjectsOfType<WeaponPickupNC>()) weapons_.emplace_back(w->object());
        medkits_.clear();
        for (HealthPickupNC* h : vp::engine().findObjectsOfType<HealthPickupNC>()) medkits_.emplace_back(h->object());
    }
    // Without a positive maximum the view keeps its default health of 1, which avoids dividing by
    // zero. For example, 40 of 80 gives 0.5, already enough for the default healAt.
    if (auto* health = combat->object()->getComponent<NCHealthSystem>(); health && health->MaxHp > 0)
        v.health = static_cast<float>(health->CurrentHp) / static_cast<float>(health->MaxHp);
    for (const auto& m : medkits_)
        if (vp::SceneObject* o = m.get(); o && !o->destroyed() && o->activeInHierarchy())
            v.medkits.push_back(strip(o->transform().position()));
    for (const auto& w : weapons_)
        if (vp::SceneObject* o = w.get(); o && !o->destroyed() && o->activeInHierarchy() && !givenUp(o))
            v.weapons.push_back(strip(o->transform().position()));

    if (now - breakablesLookedAt_ >= kBreakablesEvery || now < breakablesLookedAt_) {
        breakablesLookedAt_ = now;
        breakables_.clear();
        // With the default tuning this is 6 + 1.35 = 7.35, wider than the 6 the brain will go for
        // a prop.
        const float reach = tuning.breakableReach + tuning.reachAlong;
        for (vp::Collider* c : vp::Physics::overlapSphere(here, reach, vp::layerBit(vp::kLayerDestroyableObject), false))
            if (c->object() && !c->object()->destroyed()) breakables_.push_back(c->object()->transform().position());
    }
    // Positions are kept here rather than handles, so a prop broken since the last search can stay
    // in the view until the next one.
    for (const vp::Vec3& b : breakables_) v.breakables.push_back(strip(b));
    return v;
}

void BrawlAutoplayNC::update() {
    findParts();
    const AutoplayView view = look();
    if (!combat_) {
        releaseAll();
        lastDecision = "no prisoner";
        return;
    }
    // Copied each frame, so a changed setting takes effect at the next decision.
    brain_.tuning = tuning;
    const AutoplayIntent intent = brain_.decide(view);
    lastDecision = intent.why;
    if (!view.dead) playedTime += static_cast<float>(vp::engine().time().deltaTime);
    // Counts presses, not frames: the brain spaces its pickup presses by restGap and leaves the
    // button alone while the prisoner cannot act.
    if (intent.why == "pickup" && intent.press != AutoplayAction::None && combat_->itemInRange) {
        vp::SceneObject* item = combat_->itemInRange.get();
        auto t = std::find_if(tries_.begin(), tries_.end(), [&](const Try& x) { return x.item.get() == item; });
        if (t == tries_.end()) tries_.push_back({item, 1});
        else ++t->presses;
    }
    play(intent);
}

// A control whose key name is not recognised is passed over and the search goes on; None means the
// action has no usable key.
vp::Key BrawlAutoplayNC::keyFor(const std::string& action) const {
    const NCInputManager* manager = manager_.get();
    if (!manager) return vp::Key::None;
    const auto& list = device_ == NCINPUTTYPE::JOYPAD ? manager->joypadControls : manager->keyBoardControls;
    for (const NCInputControl& c : list)
        if (c.Action == action)
            if (auto k = vp::keyFromName(c.key)) return *k;
    return vp::Key::None;
}

UIButtonNC* BrawlAutoplayNC::buttonFor(const std::string& action) const {
    for (UIButtonNC* b : vp::engine().findObjectsOfType<UIButtonNC>())
        if (b->actionDown == action) return b;
    return nullptr;
}

// Sends only the differences. Going from Right and Up to Right and Defend releases Up, presses
// Defend and leaves Right untouched.
void BrawlAutoplayNC::holdKeys(const std::vector<vp::Key>& wanted) {
    vp::Input& in = vp::input();
    for (vp::Key k : held_.keys)
        if (std::find(wanted.begin(), wanted.end(), k) == wanted.end()) in.setKeyState(k, false);
    for (vp::Key k : wanted)
        if (std::find(held_.keys.begin(), held_.keys.end(), k) == held_.keys.end()) in.setKeyState(k, true);
    held_.keys = wanted;
}

void BrawlAutoplayNC::tap(const std::string& action) {
    vp::Input& in = vp::input();
    if (device_ == NCINPUTTYPE::TOUCHSCREEN) {
        UIButtonNC* button = buttonFor(action);
        if (!button) return;
        // Down and up between two frames: the touch begins in the next frame and ends in the one after.
        const vp::Vec2 at = vp::eventSystem().centreOf(button->object());
        in.touchBegin(kTapFinger, at);
        in.touchEnd(kTapFinger, at);
        return;
    }
    const vp::Key k = keyFor(action);
    // Tapping a key that is already held would end by releasing it while held_ still lists it, and
    // holdKeys would then not press it again.
    if (k == vp::Key::None || std::find(held_.keys.begin(), held_.keys.end(), k) != held_.keys.end()) return;
    in.setKeyState(k, true);
    in.setKeyState(k, false);
}

void BrawlAutoplayNC::play(const AutoplayIntent& intent) {
    vp::Input& in = vp::input();
    const vp::Vec2 move = intent.defend ? vp::Vec2(0, 0) : intent.move;
    switch (device_) {
        case NCINPUTTYPE::KEYBOARD: {
            std::vector<vp::Key> wanted;
            auto want = [&](const char* action) {
                if (vp::Key k = keyFor(action); k != vp::Key::None) wanted.push_back(k);
            };
            if (move.x > 0) want("Right");
            if (move.x < 0) want("Left");
            if (move.y > 0) want("Up");
            if (move.y < 0) want("Down");
            if (intent.defend) want("Defend");
            holdKeys(wanted);
            break;
        }
        case NCINPUTTYPE::JOYPAD: {
            // Written every frame, zeros included, so the stick centres by itself when the intent
            // stops moving.
            in.setRawAxis("Joypad Left-Right", move.x);
            in.setRawAxis("Joypad Up-Down", move.y);
            held_.axes = move != vp::Vec2(0, 0);
            std::vector<vp::Key> wanted;
            if (intent.defend)
                if (vp::Key k = keyFor("Defend"); k != vp::Key::None) wanted.push_back(k);
            holdKeys(wanted);
            break;
        }
        case NCINPUTTYPE::TOUCHSCREEN: {
            in.setVirtualStick(move);
            held_.stick = move != vp::Vec2(0, 0);
            // The guard is one long touch: begun once, then left alone until the intent drops it.
            // If no button is found, the flag stays false and the next frame tries again.
            if (intent.defend && !held_.defendTouch) {
                if (UIButtonNC* b = buttonFor("Defend")) {
                    held_.defendAt = vp::eventSystem().centreOf(b->object());
                    in.touchBegin(kDefendFinger, held_.defendAt);
                    held_.defendTouch = true;
                }
            } else if (!intent.defend && held_.defendTouch) {
                // Ends at the remembered point, so the button need not still exist or be in the
                // same place.
                in.touchEnd(kDefendFinger, held_.defendAt);
                held_.defendTouch = false;
            }
            break;
        }
    }
    // Comes after the holds are updated, so tap checks against this frame's held keys.
    if (intent.press != AutoplayAction::None) tap(actionName(intent.press));
}

// Undoes only what held_ records, so a second call in a row has nothing left to release.
void BrawlAutoplayNC::releaseAll() {
    vp::Input& in = vp::input();
    holdKeys({});
    if (held_.stick) in.setVirtualStick(vp::Vec2(0, 0));
    if (held_.axes) {
        in.setRawAxis("Joypad Left-Right", 0);
        in.setRawAxis("Joypad Up-Down", 0);
    }
    if (held_.defendTouch) in.touchEnd(kDefendFinger, held_.defendAt);
    held_ = Held{};
}

// The first three fields are settings; lastDecision and playedTime are results that update writes.
VP_REGISTER(BrawlAutoplayNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(tuning)
        .VP_FIELD(windUpWindow)
        .VP_FIELD(pickupTries)
        .VP_FIELD(lastDecision)
        .VP_FIELD(playedTime);
}

}  // namespace vorthane

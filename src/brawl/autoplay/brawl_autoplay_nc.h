// BrawlAutoplayNC: the beat 'em up's autoplay player. Every frame it looks at the stage (the
// prisoner, the enemy manager's registry, weapons and medkits lying about, breakable props near by), lets
// AutoplayBrain decide, and plays the decision through the device the scene's NCInputManager
// reads, as a person would: keys on the keyboard, buttons and the stick on a joypad, touches on
// the on-screen buttons and the movement stick on a touch screen. It reaches no game state
// other than by input.
#pragma once

#include <string>
#include <vector>

#include "brawl/autoplay/autoplay_brain.h"
#include "brawl/input/nc_input_manager.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/input/keys.h"

namespace vorthane {

class PlayerCombatNC;
class PlayerMovementNC;
class UIButtonNC;

class BrawlAutoplayNC : public vp::Behaviour {
public:
    AutoplayTuning tuning;          // the brain's distances and timings
    float windUpWindow = 0.4f;      // an enemy's attack this young has not landed its blow yet
    int pickupTries = 3;            // presses on a pickup that stays before it is left alone
    std::string lastDecision;       // the rule that decided the latest frame ("" before any)
    float playedTime = 0;           // game seconds played with a prisoner on the stage

    // Starts with a fresh brain.
    void onEnable() override;
    // Lets go of every key, button, touch and stick it holds.
    void onDisable() override;
    // Looks, decides and presses.
    void update() override;

    // The stage as the brain sees it now (an empty view with dead set when there is no prisoner).
    AutoplayView look();

private:
    struct Held {
        std::vector<vp::Key> keys;     // keys held down
        bool stick = false;            // the on-screen stick is held
        bool axes = false;             // the joypad's axes are held
        bool defendTouch = false;      // a finger is on the defend button
        vp::Vec2 defendAt{0, 0};
    };

    void findParts();
    void play(const AutoplayIntent& intent);
    void holdKeys(const std::vector<vp::Key>& wanted);
    void tap(const std::string& action);
    vp::Key keyFor(const std::string& action) const;
    UIButtonNC* buttonFor(const std::string& action) const;
    void releaseAll();
    bool givenUp(const vp::SceneObject* item) const;

    AutoplayBrain brain_;
    vp::Ref<PlayerCombatNC> combat_;
    vp::Ref<PlayerMovementNC> movement_;
    vp::Ref<NCInputManager> manager_;
    NCINPUTTYPE device_ = NCINPUTTYPE::KEYBOARD;
    Held held_;
    std::vector<vp::Ref<vp::SceneObject>> weapons_;
    std::vector<vp::Ref<vp::SceneObject>> medkits_;
    std::vector<vp::Vec3> breakables_;
    double weaponsLookedAt_ = -1000;
    double breakablesLookedAt_ = -1000;
    struct Try {
        vp::Ref<vp::SceneObject> item;
        int presses = 0;
    };
    std::vector<Try> tries_;
    vp::Vec3 right_{-1, 0, 0};
};

}  // namespace vorthane

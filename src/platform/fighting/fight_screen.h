// FightScreen: one screen of the fighting-game engine's sequence (intro, main menu, fighter
// selection, stage selection, loading, battle, results). The manager shows and hides it and hands
// it both players' menu controls every physics step while it is shown.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/fighting/fight_input.h"

namespace vp {

class SceneObject;

namespace fighting {

class FightManager;

class FightScreen : public Behaviour {
public:
    // The object shown with the screen (its own object when unset; two screens may share one
    // object and show different children).
    Ref<SceneObject> view;

    // Opening: shows the view and marks the screen shown. Screens that add to it call this first.
    virtual void OnShow();
    // Closing: hides the view (its object too when it is the screen's own).
    virtual void OnHide();
    // A physics step while shown, with each player's controls of the step before and of this one.
    virtual void DoFixedUpdate(InputBits previous1, InputBits current1, InputBits previous2, InputBits current2);

    // Whether the manager shows this screen now.
    bool isShown() const { return shown_; }
    // The scene's manager (the registered one), or nullptr with an error line naming `what`.
    FightManager* manager(const char* what) const;

private:
    bool shown_ = false;
};

}  // namespace fighting
}  // namespace vp

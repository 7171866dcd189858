// TutorialButton: on a HUD control being taught. Playing, it shows the control's hint (child 0),
// stops the movement stick and, with disableAllOtherControls, hides the combo button (entry 0 of
// controllButtons, when it is not this control) and makes every other control ignore presses,
// so the player can only use this one; ending it undoes exactly that.
#pragma once

#include <string>
#include <vector>

#include "platform/controller/follow_camera.h"
#include "platform/controller/movement_joystick.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/button.h"

namespace vorthane {

class TutorialButton : public vp::Behaviour {
public:
    // The on-screen movement stick.
    vp::Ref<vp::MovementJoystick> joyStick;
    // Play when enabled, end when disabled.
    bool runAutoOnEnable = false;
    // Block every other control while playing.
    bool disableAllOtherControls = false;
    // The HUD's control buttons; entry 0 is the combo button.
    std::vector<vp::Ref<vp::Button>> controllButtons;
    // The key that works this control as well ("J"; empty for none): pressing it during the lesson
    // ends the lesson as a press of the control does.
    std::string shortcut;
    // The controller button that works this control ("JoystickButton2"; empty for none), likewise.
    std::string padShortcut;
    // The lesson of the movement stick itself: the stick keeps working, and walking (the stick, the
    // movement keys or a controller's stick) ends the lesson.
    bool endsOnStick = false;
    // The lesson of looking around: turning the scene's follow camera by lookTurn degrees ends it.
    bool endsOnLook = false;
    float lookTurn = 10;
    // The lesson played when this one ends (the next step of the tutorial; none for the last).
    vp::Ref<TutorialButton> nextLesson;

    // Plays the lesson when runAutoOnEnable.
    void onEnable() override;
    // Ends a lesson that is playing (whatever runAutoOnEnable says).
    void onDisable() override;
    // Ends the lesson when the control's key is pressed, the stick pushed or the camera turned.
    void update() override;
    // Starts the lesson of this control (one that blocks the others ends the lessons still waiting).
    void PlayTutorial();
    // Ends it (nothing when it is not playing, so a control's every use may call it).
    void DisableTutorial();
    // Whether the lesson is on.
    bool playing() const { return playing_; }

private:
    bool isOwn(const vp::Button* b) const;
    void restoreControls();
    bool wasComboActive = false;
    bool playing_ = false;
    float lookFrom_[2] = {0, 0};
    vp::Ref<vp::FollowCamera> camera_;
};

}  // namespace vorthane

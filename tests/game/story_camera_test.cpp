// The story's camera rigs, look-at behaviours, spinner, night vision, the control tutorial and
// the blinking highlight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../platform/controller_test_support.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_rect.h"
#include "platform/render/render_system.h"
#include "platform/render/shader_globals.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "story/camera/button_high_light.h"
#include "story/camera/camera_controller.h"
#include "story/camera/camera_rotaion.h"
#include "story/camera/first_person_camera_rotation.h"
#include "story/camera/look_at_pointer.h"
#include "story/camera/night_vision.h"
#include "story/camera/object_rotator.h"
#include "story/camera/tutorial_button.h"
#include "story/camera/user_input.h"

namespace vorthane {
namespace {

// The tests feed raw axes, pointer positions, touches and key lines into the input layer, step
// time with run(), and read the resulting angles, transforms or control states. Camera and look-at
// checks compare worked-out angles; the lesson checks follow which controls are blocked, hidden
// and given back as lessons start, end and hand over to one another. Input values stay as set
// until changed, so one setting can drive many frames. Shader globals are cleared after each test
// because they belong to no scene object.
class StoryCameraTest : public vptest::ControllerTest {
protected:
    void TearDown() override {
        vp::shaderGlobals().clear();
        ControllerTest::TearDown();
    }
    template <class T>
    T* make(const char* name) {
        // The object is active from the start, so fields a test assigns to the returned component
        // must be in place before the next run().
        return vp::engine().createObject(name)->addComponent<T>();
    }
    // Heading in degrees from world +Z towards +X, within -180..180: a forward of (1, 0, 0) gives
    // 90. Straight back along -Z may come out as either 180 or -180.
    static float yawOf(vp::Transform& t) {
        vp::Vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(StoryCameraTest, TheOrbitCamerasZoomAndHeightStayInBoundsAndItsAngleDoesNot) {
    vp::SceneObject* target = vp::engine().createObject("Target");
    auto* cam = make<CameraController>("Orbit");
    cam->target = target;
    vp::input().setRawAxis("Mouse ScrollWheel", 1);
    vp::input().setRawAxis("Vertical", 1);
    vp::input().setRawAxis("Horizontal", 1);
    // Ten seconds of held input is far more than the ranges need, so zoom and height rest exactly
    // on their bounds: scrolling up goes to the nearest zoom, pushing up to the greatest height.
    run(10);
    EXPECT_FLOAT_EQ(cam->currentZoom, cam->minZoom);
    EXPECT_FLOAT_EQ(cam->currentHeight, cam->maxHeight);
    // 5 degrees times 60 steps times 10 s makes -3000 degrees, with no wrapping at 360. The
    // tolerance of 20 allows for about four steps more or less.
    EXPECT_NEAR(cam->angle, -5.0f * 60 * 10, 20.0f) << "5 degrees a sixtieth of a second, unclamped";
    vp::input().setRawAxis("Mouse ScrollWheel", -1);
    vp::input().setRawAxis("Vertical", -1);
    run(10);
    EXPECT_FLOAT_EQ(cam->currentZoom, cam->maxZoom);
    EXPECT_FLOAT_EQ(cam->currentHeight, cam->minHeight);
    // It looks at the point RotationX above the target.
    vp::Vec3 toAim = target->transform().position() + vp::Vec3(0, cam->RotationX, 0) - cam->transform().position();
    // A dot product above 0.999 means the view is within about 2.6 degrees of the aim point.
    EXPECT_GT(glm::dot(glm::normalize(toAim), cam->transform().forward()), 0.999f);
}

TEST_F(StoryCameraTest, MouseLookStopsAt88DegreesOnBothAxes) {
    auto* look = make<FirstPersonCameraRotation>("Eyes");
    EXPECT_EQ(FirstPersonCameraRotation::instance.get(), look);
    // The second direction starts from the first one's stop, so it has to cross the full 176
    // degrees from 88 to -88.
    for (float dir : {1.0f, -1.0f}) {
        vp::input().setRawAxis("Mouse X", dir * 5);
        vp::input().setRawAxis("Mouse Y", dir * 5);
        run(2);
        EXPECT_FLOAT_EQ(look->angles().x, dir * 88);
        EXPECT_FLOAT_EQ(look->angles().y, dir * 88);
    }
    look->setSensitivity(-1);
    EXPECT_FLOAT_EQ(look->Sensitivity(), 2) << "a bad sensitivity is refused";
}

TEST_F(StoryCameraTest, DragToRotateIgnoresThePressFrameThenTurnsRotationSpeedPer50Pixels) {
    vp::SceneObject* box = vp::engine().createObject("Box");
    auto* drag = make<UserInput>("Drag");
    drag->targetObj = box;
    drag->XAxis = true;
    drag->IsMouse = true;
    // Parks the released pointer at x 400, so that the press at 600 comes with a 200 px
    // difference. Counted as a drag, that would turn the box by 40 degrees.
    vp::input().setPointer({400, 300}, false);
    run(0.1);
    vp::input().setPointer({600, 300}, true);  // the press lands far from the last position
    run(1.0 / 60);
    EXPECT_NEAR(yawOf(box->transform()), 0.0f, 1e-3f) << "no jump on the press";
    // From 600 to 550 is -50 px and the yaw grows by 10, so the turn runs against the pointer's
    // direction.
    vp::input().setPointer({550, 300}, true);
    run(1.0 / 60);
    EXPECT_NEAR(yawOf(box->transform()), 10.0f, 1e-3f) << "50 px left turns by RotationSpeed";
    // The pointer moves another 50 px in the same step as the release, and that movement must not
    // count.
    vp::input().setPointer({500, 300}, false);
    run(0.1);
    EXPECT_NEAR(yawOf(box->transform()), 10.0f, 1e-3f) << "released, nothing";
}

TEST_F(StoryCameraTest, DragToLookTurnsHalfATurnPerScreenWidthAndKeepsItsPitchUpright) {
    vp::SceneObject* target = vp::engine().createObject("Target");
    auto* cam = make<CameraRotaion>("Look");
    cam->target = target;
    // Drags are given as fractions of the real screen size, so the expected angles hold at any
    // resolution.
    const float w = static_cast<float>(vp::input().screenWidth()), h = static_cast<float>(vp::input().screenHeight());
    vp::input().setPointer({100, 100}, true);
    run(1.0 / 60);
    // Half the width at 180 degrees per width gives a yaw of 90. Three screen heights is far more
    // than the pitch range, which forces the stop at 80.
    vp::input().setPointer({100 + w / 2, 100 - h * 3}, true);
    run(1.0 / 60);
    EXPECT_NEAR(cam->xAngle, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam->yAngle, 80.0f) << "the view never turns over";
    vp::input().setPointer({0, 0}, false);
    run(0.1);
    EXPECT_FALSE(cam->dragging());
    // It sits behind and above the target along its view.
    vp::Vec3 toTarget = target->transform().position() + vp::Vec3(0, cam->currentHeight, 0) - cam->transform().position();
    // The zoom is the distance to a point currentHeight above the target, not to the target's own
    // position.
    EXPECT_NEAR(glm::length(toTarget), cam->currentZoom, 1e-3f);
}

TEST_F(StoryCameraTest, TheStickAndTheCameraDragWorkTogetherWithTwoTouches) {
    level();
    vp::ThirdPersonPlayer* p = player({0, 0, 0});
    vp::FollowCamera* cam = camera();
    vp::MovementJoystick* stick = joystick();
    ASSERT_TRUE(p && cam && stick);
    // The rates and bounds are set here so that the expected angles follow from them: half a width
    // at 180 per width is 90 degrees.
    cam->yawPerScreenWidth = 180;
    cam->pitchPerScreenHeight = 90;
    cam->minPitch = -5;
    cam->maxPitch = 55;
    run(0.2);
    // The starting angles are read after a short settling run, since the checks below compare
    // differences rather than absolute values.
    const float yaw0 = cam->yaw, pitch0 = cam->pitch;
    const vp::Vec2 knob = vp::UIRect::rectOf(stick->object()).centre();
    const float w = static_cast<float>(vp::input().screenWidth());
    // The first finger lands on the centre of the stick and the second away from it, at 0.6 of the
    // width, so each has its own control to drive.
    vp::input().touchBegin(1, knob);
    vp::input().touchBegin(2, {w * 0.6f, 300});
    run(1.0 / 60);
    for (int i = 1; i <= 10; ++i) {
        vp::input().touchMove(1, knob + vp::Vec2(0, 80));
        // Ten steps of 0.05 of the width add up to half a width sideways, along with 100 px
        // upwards. The drag ends at 1.1 widths, and movement past the screen edge still counts.
        vp::input().touchMove(2, {w * 0.6f + w * 0.05f * i, 300 + 10.0f * i});
        run(1.0 / 60);
    }
    // Both fingers stay down without moving: the angles must hold, while the stick keeps the
    // prisoner walking.
    run(0.5);
    EXPECT_NEAR(cam->yaw - yaw0, 90.0f, 0.5f) << "half the width turns a quarter of a turn";
    EXPECT_NEAR(cam->pitch - pitch0, -100.0f * 90 / vp::input().screenHeight(), 0.1f) << "up looks up";
    EXPECT_GT(glm::length(posOf(p)), 1.0f) << "the prisoner walked meanwhile";
    // An upward drag lowers the pitch, so this huge one runs into minPitch.
    vp::input().touchMove(2, {w, 5000});
    run(1.0 / 60);
    EXPECT_FLOAT_EQ(cam->pitch, -5.0f) << "the pitch stays in its bounds";
    vp::input().touchEnd(1, knob);
    vp::input().touchEnd(2, {w, 5000});
    run(0.1);
}

TEST_F(StoryCameraTest, TheGoalArrowFollowsTheGoalAndOutlivesIt) {
    vp::SceneObject* goal = vp::engine().createObject("PlacementPointer");
    // The arrow is given no target; it takes up an object named PlacementPointer by itself. A goal
    // on +X seen from the origin means a heading of 90.
    goal->transform().setPosition({10, 0, 0});
    auto* arrow = make<LookAtPointer>("Arrow");
    run(0.1);
    EXPECT_NEAR(yawOf(arrow->transform()), 90.0f, 0.01f);
    // Destroying the goal while the arrow follows it must neither fail nor turn the arrow; it
    // waits for another object of that name.
    vp::engine().destroy(goal);
    run(1.0);
    EXPECT_NEAR(yawOf(arrow->transform()), 90.0f, 0.01f) << "keeps its heading with no goal";
    vp::SceneObject* next = vp::engine().createObject("PlacementPointer");
    next->transform().setPosition({0, 0, -10});
    run(1.0);
    // A goal on -Z lies exactly where the heading changes sign, hence the absolute value.
    EXPECT_NEAR(std::abs(yawOf(arrow->transform())), 180.0f, 0.01f) << "and takes up the next goal";
}

TEST_F(StoryCameraTest, TheSpinnerTurnsAboutItsOwnAxisEveryPhysicsStep) {
    auto* spin = make<ObjectRotator>("Fan");
    spin->rotationAxis = RotationAxis::Y_Axis;
    // One degree per physics step, so the 30 steps below make 30 degrees. The tolerance of 0.5 is
    // less than a step, so one missed or extra step fails.
    spin->RotationSpeed = 1;
    spin->transform().setRotation(vp::eulerToQuat({0, 0, 90}));  // its own Y lies along the world's -X
    run(0.6);  // 30 steps of 0.02 s
    vp::Vec3 up = spin->transform().up();
    EXPECT_NEAR(up.x, -1.0f, 1e-3f) << "turning about its own axis leaves that axis where it was";
    vp::Vec3 f = spin->transform().forward();
    // The forward vector starts on +Z and stays square to the spin axis, so its z is the cosine of
    // the angle turned. The clamp keeps a rounding error just above 1 from making acos return NaN.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(f.z, -1.0f, 1.0f))), 30.0f, 0.5f);
}

TEST_F(StoryCameraTest, NightVisionSetsTheGlobalsAndShaderBeforeItsCameraAndUndoesThemWhenOff) {
    vp::SceneObject* o = vp::engine().createObject("Main Camera");
    auto* cam = o->addComponent<vp::Camera>();
    auto* nv = o->addComponent<NightVision>();
    // Runs the per-camera callbacks directly, without drawing a frame; they are what puts the
    // globals and the shader in place.
    vp::runCameraHooks();
    EXPECT_FLOAT_EQ(vp::shaderGlobals().getFloat("_Bright"), 1);
    EXPECT_FLOAT_EQ(vp::shaderGlobals().getFloat("_Brightness"), 2);
    EXPECT_EQ(cam->replacementShader, "Brighten");
    // Switching off undoes everything at once, with no further camera hook: the shader is empty
    // again, _Bright is 0 and _Brightness is 1.
    nv->setEnabled(false);
    EXPECT_EQ(cam->replacementShader, "");
    EXPECT_FLOAT_EQ(vp::shaderGlobals().getFloat("_Bright"), 0);
    EXPECT_FLOAT_EQ(vp::shaderGlobals().getFloat("_Brightness"), 1);
    // A shader that does not exist leaves the camera's own, with a log line.
    nv->nightvisionShader = "NoSuchShader";
    // With bright off, _Bright has to remain 0 even after the hooks have run again.
    nv->bright = false;
    nv->setEnabled(true);
    vp::runCameraHooks();
    EXPECT_EQ(cam->replacementShader, "");
    EXPECT_FLOAT_EQ(vp::shaderGlobals().getFloat("_Bright"), 0);
    EXPECT_TRUE(vp::log::contains("NoSuchShader"));
}

// The HUD's controls: combo (entry 0), attack, power; a lesson on one of them.
struct TutorialCase {
    int taught;        // index of the control taught
    bool comboShown;   // the combo button on the screen before
    bool comboDuring;  // ... during the lesson
};

TEST_F(StoryCameraTest, ALessonBlocksEveryOtherControlAndHidesTheComboOnlyIfItWasShown) {
    // The rows cover the combo's own lesson, which keeps it visible, an attack lesson that hides a
    // visible combo, and one where the combo was already hidden and must not appear when the
    // lesson ends.
    for (const TutorialCase& c : std::vector<TutorialCase>{{0, true, true}, {1, true, false}, {1, false, false}}) {
        // The trace number joins both inputs: the rows read 1, 11 and 10.
        SCOPED_TRACE(c.taught * 10 + c.comboShown);
        // Each row needs its own world, or the controls and the stick of the row before would
        // still be there.
        freshWorld();
        vp::MovementJoystick* stick = joystick();
        ASSERT_NE(stick, nullptr);
        std::vector<vp::Button*> controls;
        for (const char* n : {"Combo", "Attack", "Power"}) {
            vp::SceneObject* o = vp::engine().createObject(n);
            o->addComponent<vp::Image>();
            controls.push_back(o->addComponent<vp::Button>());
        }
        // The hint is a child of the control taught and starts hidden. The lesson is not given it,
        // yet has to show it.
        vp::SceneObject* hint = vp::engine().createObject("Hint", controls[c.taught]->object());
        hint->setActive(false);
        // Set before PlayTutorial, because the state found at that moment is the one to go back to
        // afterwards.
        controls[0]->object()->setActive(c.comboShown);
        auto* lesson = controls[c.taught]->object()->addComponent<TutorialButton>();
        lesson->joyStick = stick;
        lesson->disableAllOtherControls = true;
        for (vp::Button* b : controls) lesson->controllButtons.emplace_back(b);

        lesson->PlayTutorial();
        EXPECT_TRUE(hint->activeSelf());
        EXPECT_FALSE(stick->acceptInput);
        EXPECT_EQ(controls[0]->object()->activeSelf(), c.comboDuring);
        // Starts at 1 because entry 0, the combo, is judged by being shown or hidden. The others
        // stay on the screen and lose their raycastTarget unless they are the one taught.
        for (size_t i = 1; i < controls.size(); ++i)
            EXPECT_EQ(controls[i]->object()->getComponent<vp::Image>()->raycastTarget, static_cast<int>(i) == c.taught) << i;
        lesson->DisableTutorial();
        EXPECT_FALSE(hint->activeSelf());
        EXPECT_TRUE(stick->acceptInput);
        EXPECT_EQ(controls[0]->object()->activeSelf(), c.comboShown) << "the combo as it was";
        for (vp::Button* b : controls) EXPECT_TRUE(b->object()->getComponent<vp::Image>()->raycastTarget);
        lesson->DisableTutorial();  // a second end (the control's next use) changes nothing
        EXPECT_EQ(controls[0]->object()->activeSelf(), c.comboShown);
    }
}

TEST_F(StoryCameraTest, ALessonEndsWithTheControlsKeyAndAutoLessonsFollowTheirObject) {
    vp::MovementJoystick* stick = joystick();
    vp::SceneObject* o = vp::engine().createObject("Attack");
    vp::engine().createObject("Hint", o)->setActive(false);
    auto* lesson = o->addComponent<TutorialButton>();
    lesson->joyStick = stick;
    lesson->shortcut = "J";
    lesson->PlayTutorial();
    run(0.1);
    EXPECT_TRUE(lesson->playing());
    line("key down J");
    // The key is held across a short run so that the lesson has frames in which to see it down.
    run(0.05);
    line("key up J");
    EXPECT_FALSE(lesson->playing());
    EXPECT_TRUE(stick->acceptInput);
    // The controller's button for the same control ends it as well.
    lesson->padShortcut = "JoystickButton2";
    // The same lesson is started a second time, so ending must leave it ready to play again.
    lesson->PlayTutorial();
    line("key down JoystickButton2");
    run(0.05);
    line("key up JoystickButton2");
    EXPECT_FALSE(lesson->playing());

    lesson->runAutoOnEnable = true;
    // The flag acts when the object is enabled, so the object has to go off and on once to start
    // the lesson.
    o->setActive(false);
    o->setActive(true);
    EXPECT_TRUE(lesson->playing());
    o->setActive(false);
    EXPECT_FALSE(lesson->playing());
    EXPECT_TRUE(stick->acceptInput) << "a lesson that goes away gives the stick back";
}

// Lessons in a row: the next one's blocking is not undone by the end of the one before, and the
// stick's own lesson leaves the stick working.
TEST_F(StoryCameraTest, ALessonHandsOnToTheNextWhichKeepsItsOwnBlocking) {
    vp::MovementJoystick* stick = joystick();
    ASSERT_NE(stick, nullptr);
    std::vector<vp::Button*> controls;
    for (const char* n : {"Combo", "Attack"}) {
        vp::SceneObject* o = vp::engine().createObject(n);
        o->addComponent<vp::Image>();
        controls.push_back(o->addComponent<vp::Button>());
    }
    vp::SceneObject* moveObject = vp::engine().createObject("MoveLesson");
    auto* move = moveObject->addComponent<TutorialButton>();
    move->joyStick = stick;
    // This lesson ends when the stick is moved, so blocking the stick as the others do would leave
    // it with no way to finish.
    move->endsOnStick = true;
    auto* attack = controls[1]->object()->addComponent<TutorialButton>();
    attack->joyStick = stick;
    attack->disableAllOtherControls = true;
    // The list includes the lesson's own button, which the lesson must recognise and leave
    // working.
    for (vp::Button* b : controls) attack->controllButtons.emplace_back(b);
    auto* combo = controls[0]->object()->addComponent<TutorialButton>();
    combo->joyStick = stick;
    combo->disableAllOtherControls = true;
    for (vp::Button* b : controls) combo->controllButtons.emplace_back(b);
    move->nextLesson = attack;
    attack->nextLesson = combo;

    move->PlayTutorial();
    EXPECT_TRUE(stick->acceptInput) << "the stick's own lesson keeps it working";
    run(0.2);
    EXPECT_TRUE(move->playing()) << "it waits for the stick";
    // Pushing the stick ends the first lesson and starts the attack lesson within the same short
    // run. From then on the stick is blocked.
    line("stick 0 1");
    run(0.05);
    line("stick 0 0");
    EXPECT_FALSE(move->playing());
    EXPECT_TRUE(attack->playing());
    EXPECT_FALSE(stick->acceptInput);
    EXPECT_FALSE(controls[0]->object()->activeSelf()) << "the attack lesson hides the combo";

    // The order of the hand-over matters: the ending lesson gives its controls back before the
    // next one blocks its own. The other way round, the stick and the attack button would be
    // released in the middle of the combo lesson.
    attack->DisableTutorial();
    EXPECT_TRUE(combo->playing());
    EXPECT_TRUE(controls[0]->object()->activeSelf()) << "the combo is back for its own lesson";
    EXPECT_FALSE(controls[1]->object()->getComponent<vp::Image>()->raycastTarget) << "and attack is blocked by it";
    EXPECT_FALSE(stick->acceptInput);
    // The last lesson has no successor, so here the stick and the attack button really come back.
    combo->DisableTutorial();
    EXPECT_TRUE(stick->acceptInput);
    EXPECT_TRUE(controls[1]->object()->getComponent<vp::Image>()->raycastTarget);
}

TEST_F(StoryCameraTest, TheHighlightBlinksEveryQuarterSecondWhileShown) {
    vp::SceneObject* o = vp::engine().createObject("Ring");
    auto* image = o->addComponent<vp::Image>();
    o->addComponent<ButtonHighLight>();
    std::vector<bool> seen;
    // Shifts the samples to 0.3, 0.55, 0.8 and 1.05 s, each 0.05 s after a switch, so that none
    // falls on the moment of change.
    run(0.05);  // between the switches
    for (int i = 0; i < 4; ++i) {
        run(0.25);
        seen.push_back(image->enabled());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // The image was on at the last sample, so finding it off 0.3 s after being shown again proves
    // that the blinking restarted.
    o->setActive(false);
    run(1.0);
    o->setActive(true);
    run(0.3);
    EXPECT_FALSE(image->enabled()) << "shown again, it blinks again";
}

}  // namespace
}  // namespace vorthane

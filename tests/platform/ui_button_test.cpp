// Buttons pressed through the input model's frames: configured calls and run-time listeners,
// releases elsewhere, interactable gating, tints, drags that take the press away, scene files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vp {

// Counts the calls a button's configured event makes.
class UiClickProbe : public Behaviour {
public:
    int hits = 0;
    std::string last;
    void hit() { ++hits; }
    // Takes one string, so an event call that carries an argument can be checked; `last` keeps
    // only the word from the latest call.
    void say(std::string word) { last = std::move(word); }
};

// Records the drag events of the object it sits on (a scrolling list, say).
class UiDragProbe : public Behaviour, public DragHandler {
public:
    std::vector<std::string> events;
    Vec2 lastDelta{0, 0};
    void onBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    void onDrag(const PointerEvent& e) override {
        events.push_back("drag");
        lastDelta = e.delta;
    }
    void onEndDrag(const PointerEvent&) override { events.push_back("end"); }
};

// Records the pointer events that reach the object it sits on.
class UiPointerProbe : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    std::vector<std::string> events;
    // Filled by note() in step with `events`, so the entry at one index in both lists describes
    // the same event.
    std::vector<PointerEvent> seen;
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void note(const char* what, const PointerEvent& e) {
        events.push_back(what);
        seen.push_back(e);
    }
};

VP_REGISTER(UiPointerProbe) { type.base<Behaviour>(); }
// A configured event names its component and method as strings, so `hit` and `say` have to be
// registered here before a button can call them. The other two probes are reached through their
// handler interfaces and register only their base.
VP_REGISTER(UiClickProbe) { type.base<Behaviour>().VP_FIELD(hits).VP_METHOD(hit).VP_METHOD(say); }
VP_REGISTER(UiDragProbe) { type.base<Behaviour>(); }

namespace {

// Each test gets an empty canvas and a separate "Manager" object with the probe that the buttons
// call. Tests set pointer or touch state on the input model and then run a whole engine frame, so
// a press reaches a button only by way of the event system.
class UiButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        eventSystem().reset();
        // Steps the input model once per engine frame, by the same 1/60 s that frame() passes. It
        // is added ahead of the event system, which works from the input state.
        engine().addSystem(Phase::Input, "test.input", [] { input().beginFrame(1.0f / 60); });
        installEventSystem();
        canvas = engine().createObject("Canvas");
        canvas->addComponent<Canvas>();
        probe = engine().createObject("Manager")->addComponent<UiClickProbe>();
    }
    void TearDown() override {
        // Both systems go out by the names they were added under, so the next SetUp can add them
        // again.
        engine().removeSystem(kEventSystemName);
        engine().removeSystem("test.input");
        engine().reset();
        input().reset();
        eventSystem().reset();
        log::setOutputEnabled(true);
    }

    // A 300x150 reference-pixel button at `pos` from the screen's centre, wired to probe->hit.
    Button* makeButton(const char* name, Vec2 pos = {0, 0}, SceneObject* parent = nullptr) {
        SceneObject* o = engine().createObject(name, parent ? parent : canvas);
        UIRect* r = o->addComponent<UIRect>();
        r->sizeDelta = {300, 150};
        r->anchoredPosition = pos;
        o->addComponent<Image>();
        Button* b = o->addComponent<Button>();
        EventCall call;
        // The target is the object, and the component on it is picked by its registered name.
        // `hit` takes nothing, so no argument is set.
        call.target = probe->object();
        call.component = "UiClickProbe";
        call.method = "hit";
        b->onClick.calls.push_back(call);
        return b;
    }
    static void frame() { engine().frame(1.0f / 60); }
    static void press(Vec2 at) {
        input().setPointer(at, true);
        frame();
    }
    // Does the same as press(): the pointer is down at `at` for one frame. It counts as a move
    // only because the pointer was already down in the frame before, so call press() first.
    static void moveTo(Vec2 at) {
        input().setPointer(at, true);
        frame();
    }
    static void release(Vec2 at) {
        input().setPointer(at, false);
        frame();
    }
    // Runs two frames, one for the down and one for the up, so the event system sees the two as
    // separate changes.
    static void tap(Vec2 at) {
        press(at);
        release(at);
    }

    SceneObject* canvas = nullptr;
    UiClickProbe* probe = nullptr;
    // The middle of a 1280x720 screen in screen pixels, which is where makeButton() puts a button
    // with the default position.
    const Vec2 centre{640, 360};
};

TEST_F(UiButtonTest, PressAndReleaseOverTheButtonRunsItsCallsAndListeners) {
    Button* b = makeButton("Ok");
    int heard = 0;
    // The token is the handle for taking this one listener off again. The configured call to
    // probe->hit stays, which is why later taps raise `hits` while `heard` stays at 1.
    int token = b->onClick.addListener([&] { ++heard; });
    press(centre);
    EXPECT_EQ(probe->hits, 0);  // nothing on the way down
    // The 300x150 button covers 200x100 pixels here, a scale of 2/3, so it reaches 100 pixels
    // sideways and 50 up and down from its centre; an offset of (60, 20) is inside.
    release(centre + Vec2(60, 20));  // still inside: 200x100 screen pixels
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(heard, 1);
    b->onClick.removeListener(token);
    tap(centre);
    EXPECT_EQ(probe->hits, 2);
    EXPECT_EQ(heard, 1);
    // The mouse without touch simulation goes the same way.
    input().setSimulateTouchFromMouse(false);
    tap(centre);
    EXPECT_EQ(probe->hits, 3);
    // At time scale 0 the UI still answers.
    engine().setTimeScale(0);
    tap(centre);
    EXPECT_EQ(probe->hits, 4);
}

TEST_F(UiButtonTest, NoClickWhenDownAndUpAreNotOnTheSameButton) {
    // At a scale of 2/3, 400 reference pixels are about 267 on screen. The button centres are some
    // 533 pixels apart and each is 200 wide, so they don't overlap, and {20, 20} lies outside
    // both.
    makeButton("Left", {-400, 0});
    Button* right = makeButton("Right", {400, 0});
    const Vec2 leftAt = eventSystem().centreOf(engine().find("Canvas/Left"));
    const Vec2 rightAt = eventSystem().centreOf(right->object());

    press(leftAt);
    moveTo(rightAt);
    release(rightAt);
    EXPECT_EQ(probe->hits, 0) << "released over another button";

    press(leftAt);
    release({20, 20});
    EXPECT_EQ(probe->hits, 0) << "released over nothing";

    press({20, 20});
    release(leftAt);
    EXPECT_EQ(probe->hits, 0) << "pressed over nothing";

    press(leftAt);
    moveTo({20, 20});
    release(leftAt);  // wandered off and came back: still the same button
    EXPECT_EQ(probe->hits, 1);

    // Two fingers: each is its own pointer.
    input().touchBegin(1, leftAt);
    input().touchBegin(2, rightAt);
    frame();
    // Finger 2 went down and comes up on the right button, which is a click. Finger 1 went down on
    // the left one and comes up over the right one, which is not, so the total rises by one, from
    // 1 to 2.
    input().touchEnd(2, rightAt);
    input().touchEnd(1, rightAt);
    frame();
    EXPECT_EQ(probe->hits, 2);
}

TEST_F(UiButtonTest, ANonInteractableButtonTakesThePointerButNeverClicks) {
    // Both buttons have the same place and size, and the one created later lies on top. Both also
    // call probe->hit, so `hits` staying at 0 rules out a click on either; `underHeard` watches
    // the lower one alone.
    Button* under = makeButton("Under");
    Button* b = makeButton("Over");
    int underHeard = 0;
    under->onClick.addListener([&] { ++underHeard; });

    b->interactable = false;
    tap(centre);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(underHeard, 0) << "the button beneath stays covered";
    EXPECT_EQ(b->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(b->graphic()->tint(), b->disabledColor);
    // Calling click() directly obeys the same gate as the pointer: it reports false and runs
    // nothing.
    EXPECT_FALSE(b->click());

    b->interactable = true;
    // The button's own flag is on again here, so only the group above it can be what stops the
    // click. Each case puts its switch back before the next for the same reason.
    CanvasGroup* g = canvas->addComponent<CanvasGroup>();
    g->interactable = false;
    tap(centre);
    EXPECT_EQ(probe->hits, 0) << "a group that is not interactable";
    g->interactable = true;

    b->setEnabled(false);
    tap(centre);
    EXPECT_EQ(probe->hits, 0) << "a disabled button";
    b->setEnabled(true);

    // Turned off between down and up: no click either.
    press(centre);
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(b->graphic()->tint(), b->pressedColor);
    b->interactable = false;
    release(centre);
    EXPECT_EQ(probe->hits, 0);
    b->interactable = true;
    // The flag was changed between frames, so one more frame runs before the state and the tint
    // are read.
    frame();
    EXPECT_EQ(b->currentState(), Selectable::State::Selected);  // pressed last, so selected
    EXPECT_EQ(b->graphic()->tint(), b->selectedColor);
}

TEST_F(UiButtonTest, DraggingAnEnclosingListTakesThePressAwayFromTheButton) {
    SceneObject* list = engine().createObject("List", canvas);
    list->addComponent<UIRect>()->stretchToParent();
    list->addComponent<Image>();
    // The probe sits on the list, not on the item, so the drag has to find its handler by climbing
    // from the button that was pressed.
    UiDragProbe* drag = list->addComponent<UiDragProbe>();
    Button* b = makeButton("Item", {0, 0}, list);

    press(centre);
    moveTo(centre + Vec2(0, 5));  // under the drag threshold: still a tap
    release(centre + Vec2(0, 5));
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(drag->events.empty());

    press(centre);
    moveTo(centre + Vec2(0, 30));
    EXPECT_FALSE(b->isPressed()) << "the button let go when the list began to drag";
    moveTo(centre + Vec2(0, 40));
    release(centre + Vec2(0, 40));
    EXPECT_EQ(probe->hits, 1);
    // The first move past the threshold gives both "begin" and "drag" in one frame, the second
    // move gives another "drag", and the release at an unchanged position adds only "end".
    EXPECT_EQ(drag->events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    // The delta is the step since the previous frame, 40 - 30 = 10, not the 40 pixels since the
    // press.
    EXPECT_EQ(drag->lastDelta, Vec2(0, 10));
}

TEST_F(UiButtonTest, EventsGoUpToTheNearestHandlerWithThePointersStory) {
    SceneObject* panel = engine().createObject("Panel", canvas);
    panel->addComponent<UIRect>()->sizeDelta = {600, 600};
    UiPointerProbe* first = panel->addComponent<UiPointerProbe>();
    UiPointerProbe* second = panel->addComponent<UiPointerProbe>();
    SceneObject* icon = engine().createObject("Icon", panel);
    icon->addComponent<UIRect>()->sizeDelta = {100, 100};
    icon->addComponent<Image>();  // the panel itself draws nothing: the icon takes the pointer

    input().touchBegin(3, centre);
    frame();
    input().touchMove(3, centre + Vec2(4, 2));
    frame();
    input().touchEnd(3, centre + Vec2(4, 2));
    frame();
    EXPECT_EQ(first->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(second->events, first->events) << "every handler on the object hears it";
    // The click came last, so the last recorded event is the click's own.
    const PointerEvent& click = first->seen.back();
    EXPECT_EQ(click.pointerId, 3);
    EXPECT_EQ(click.position, centre + Vec2(4, 2));
    EXPECT_EQ(click.pressPosition, centre);
    // `pressed` is the object whose handlers took the press, while `hit` is the graphic under the
    // pointer; they differ here because the event climbed from the icon to the panel.
    EXPECT_EQ(click.pressed, panel);
    EXPECT_EQ(click.hit, icon);

    // A disabled handler hears nothing; a cancelled touch comes up without a click.
    second->setEnabled(false);
    input().touchBegin(5, centre);
    frame();
    input().touchCancel(5);
    frame();
    // The three events from the first touch plus a "down" and an "up" make five. The disabled
    // probe stays at its three.
    EXPECT_EQ(first->events.size(), 5u);
    EXPECT_EQ(first->events.back(), "up");
    EXPECT_EQ(second->events.size(), 3u);
}

TEST_F(UiButtonTest, ScreensBuiltFromASceneFileClickThroughTheirConfiguredEvents) {
    // The Pause button's third call targets Hud/Label, which comes later in the file, so targets
    // can't depend on the order of objects. That call names no component because setActive belongs
    // to the object itself.
    const char* text = R"({"objects": [
      {"name": "Manager", "components": [{"type": "UiClickProbe"}]},
      {"name": "Hud", "components": [
         {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "sortOrder": 2}},
         {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true, "blocksRaycasts": true}}],
       "children": [
         {"name": "Pause", "components": [
            {"type": "UIRect", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                          "anchoredPosition": [-48, -48], "sizeDelta": [120, 120]}},
            {"type": "Image", "fields": {"color": "#F28C28", "type": "Filled", "fillMethod": "Vertical",
                                         "fillAmount": 0.5, "raycastTarget": true, "sprite": {"asset": "pause_icon"}}},
            {"type": "Button", "fields": {"interactable": true, "pressedColor": "#C96F17", "onClick": [
               {"target": "Manager", "component": "UiClickProbe", "method": "say", "arg": "paused"},
               {"target": "Manager", "component": "UiClickProbe", "method": "hit"},
               {"target": "Hud/Label", "method": "setActive", "arg": false}]}}]},
         {"name": "Label", "components": [
            {"type": "UIRect"},
            {"type": "Text", "fields": {"text": "00:04", "fontSize": 48, "alignment": "MiddleCenter", "bold": true}}]},
         {"name": "Volume", "components": [
            {"type": "UIRect"}, {"type": "RawImage", "fields": {"texture": "minimap"}},
            {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 25, "wholeNumbers": true}}]}]}]})";
    nlohmann::json doc;
    SceneError error;
    ASSERT_TRUE(parseSceneJson(text, "hud.json", doc, error)) << error.text();
    std::vector<SceneObject*> roots;
    ASSERT_TRUE(buildScene(doc, "hud.json", roots, error)) << error.text();
    // The built roots are first adopted by the active scene and then activated together, so every
    // object is in place by the time any of them goes live.
    for (SceneObject* r : roots) engine().adoptRoot(r, engine().activeScene());
    engine().activateRoots(roots);

    SceneObject* pause = engine().find("Hud/Pause");
    ASSERT_NE(pause, nullptr);
    Image* icon = pause->getComponent<Image>();
    EXPECT_EQ(icon->spriteName(), "pause_icon");
    EXPECT_EQ(icon->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(icon->fill(), 0.5f);
    // The colour has no alpha part and counts as opaque, so the 0.5 comes from the Hud's group.
    EXPECT_FLOAT_EQ(icon->drawColor().a, 0.5f);
    EXPECT_EQ(engine().find("Hud/Label")->getComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(engine().find("Hud/Volume")->getComponent<Slider>()->value, 10.0f) << "brought into range";

    // 120 reference px in the top-right corner, 48 px in: on a 1280x720 screen at scale 1.
    EXPECT_EQ(UIRect::rectOf(pause), (ScreenRect{{1112, 552}, {1232, 672}}));
    std::string why;
    ASSERT_TRUE(eventSystem().clickable(pause, why)) << why;
    tap(eventSystem().centreOf(pause));
    // SetUp made a "Manager" of its own, so the probe is taken from the file's first root and not
    // from the fixture's `probe`.
    UiClickProbe* manager = roots[0]->getComponent<UiClickProbe>();
    EXPECT_EQ(manager->hits, 1);
    EXPECT_EQ(manager->last, "paused");
    // The `false` in the file arrived as a real bool argument, and the call ran after the two
    // before it in the list.
    EXPECT_FALSE(engine().findByPath("Hud/Label")->activeSelf());
}

}  // namespace
}  // namespace vp

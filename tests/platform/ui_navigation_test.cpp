// Keyboard and controller navigation: moving the selection by direction, submitting, repeats,
// and what the pointer does to the selection.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"

namespace vp {
namespace {

class UiNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        eventSystem().reset();
        engine().addSystem(Phase::Input, "test.input", [] { input().beginFrame(1.0f / 60); });
        installEventSystem();
        canvas = engine().createObject("Canvas");
        canvas->addComponent<Canvas>();
        // A 2x2 grid, then a wide button under it:  A B
        //                                           C D
        //                                           Wide
        a = button("A", {-200, 200});
        b = button("B", {200, 200});
        c = button("C", {-200, 0});
        d = button("D", {200, 0});
        wide = button("Wide", {0, -200}, {700, 120});
    }
    void TearDown() override {
        engine().removeSystem(kEventSystemName);
        engine().removeSystem("test.input");
        engine().reset();
        input().reset();
        eventSystem().reset();
        log::setOutputEnabled(true);
    }

    Button* button(const char* name, Vec2 pos, Vec2 size = {300, 120}) {
        SceneObject* o = engine().createObject(name, canvas);
        UIRect* r = o->addComponent<UIRect>();
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        o->addComponent<Image>();
        Button* btn = o->addComponent<Button>();
        btn->onClick.addListener([this, name] { clicked += name; });
        return btn;
    }
    static void frame() { engine().frame(1.0f / 60); }
    static void key(Key k) {
        input().setKeyState(k, true);
        frame();
        input().setKeyState(k, false);
        frame();
    }
    static std::string selectedName() {
        SceneObject* s = eventSystem().selected();
        return s ? s->name : "none";
    }

    SceneObject* canvas = nullptr;
    Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *wide = nullptr;
    std::string clicked;
};

TEST_F(UiNavigationTest, ArrowKeysWalkTheGridAndSubmitClicksTheSelection) {
    key(Key::DownArrow);  // nothing selected: the first reachable one
    EXPECT_EQ(selectedName(), "A");
    struct Step {
        Key key;
        const char* lands;
    };
    const Step steps[] = {{Key::RightArrow, "B"}, {Key::DownArrow, "D"}, {Key::LeftArrow, "C"},
                          {Key::DownArrow, "Wide"}, {Key::DownArrow, "Wide"},  // nothing further down
                          {Key::UpArrow, "C"},  // Wide's centre is between C and D; C is first
                          {Key::UpArrow, "A"}, {Key::LeftArrow, "A"}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(selectedName(), s.lands) << keyName(s.key);
    }
    EXPECT_EQ(a->currentState(), Selectable::State::Selected);
    EXPECT_EQ(a->graphic()->tint(), a->selectedColor);
    EXPECT_EQ(b->graphic()->tint(), b->normalColor);

    key(Key::Return);
    key(Key::Space);
    key(Key::JoystickButton0);
    EXPECT_EQ(clicked, "AAA");
    a->interactable = false;
    key(Key::Return);
    EXPECT_EQ(clicked, "AAA") << "a selection that turned non-interactable does not submit";
}

TEST_F(UiNavigationTest, MovesSkipWhatCannotBeReached) {
    eventSystem().setSelected(a->object());
    b->interactable = false;
    key(Key::RightArrow);
    EXPECT_EQ(selectedName(), "D") << "B is not interactable: the next one to the right";
    // A dialog over B hides it from navigation as it does from taps, interactable or not.
    b->interactable = true;
    SceneObject* dialog = engine().createObject("Dialog", canvas);
    UIRect* r = dialog->addComponent<UIRect>();
    r->anchoredPosition = {200, 200};
    r->sizeDelta = {400, 200};
    dialog->addComponent<Image>();
    eventSystem().setSelected(a->object());
    key(Key::RightArrow);
    EXPECT_EQ(selectedName(), "D");
    dialog->setActive(false);
    eventSystem().setSelected(a->object());
    key(Key::RightArrow);
    EXPECT_EQ(selectedName(), "B");
    // Nothing that way: the selection stays.
    key(Key::RightArrow);
    EXPECT_EQ(selectedName(), "B");
    // A selection that went inactive starts over from the first reachable one.
    b->object()->setActive(false);
    a->object()->setActive(false);
    key(Key::UpArrow);
    EXPECT_EQ(selectedName(), "C");
}

TEST_F(UiNavigationTest, AHeldDirectionRepeatsAfterADelayAndTheStickNavigatesToo) {
    // A column of five buttons, far from the grid.
    for (Button* g : {a, b, c, d, wide}) g->object()->setActive(false);
    Button* col[5];
    const char* names[] = {"R0", "R1", "R2", "R3", "R4"};
    for (int i = 0; i < 5; ++i) col[i] = button(names[i], {0, 300.0f - 150.0f * i}, {200, 100});
    eventSystem().setSelected(col[0]->object());

    input().setKeyState(Key::DownArrow, true);
    frame();
    EXPECT_EQ(selectedName(), "R1");
    for (int i = 0; i < 20; ++i) frame();  // a third of a second: not yet
    EXPECT_EQ(selectedName(), "R1");
    for (int i = 0; i < 12; ++i) frame();  // past half a second: one repeat
    EXPECT_EQ(selectedName(), "R2");
    for (int i = 0; i < 6; ++i) frame();   // then every 0.1 s
    EXPECT_EQ(selectedName(), "R3");
    input().setKeyState(Key::DownArrow, false);
    frame();

    input().setRawAxis("Joypad Up-Down", -0.9f);  // the stick down
    frame();
    EXPECT_EQ(selectedName(), "R4");
    input().setRawAxis("Joypad Up-Down", 0);
    frame();
    input().setRawAxis("Joypad Up-Down", 0.3f);  // up, but inside the dead zone
    frame();
    EXPECT_EQ(selectedName(), "R4");
    input().setRawAxis("Joypad Up-Down", 0.8f);
    frame();
    EXPECT_EQ(selectedName(), "R3");
    input().setRawAxis("Joypad Up-Down", 0);

    eventSystem().sendNavigationEvents = false;
    key(Key::UpArrow);
    EXPECT_EQ(selectedName(), "R3");
    eventSystem().sendNavigationEvents = true;
}

TEST_F(UiNavigationTest, ASelectedSliderTakesMovesAlongItsDirection) {
    SceneObject* o = engine().createObject("Volume", canvas);
    UIRect* r = o->addComponent<UIRect>();
    r->anchoredPosition = {300, 400};  // over B, clear of A
    r->sizeDelta = {400, 60};
    o->addComponent<Image>();
    Slider* s = o->addComponent<Slider>();
    s->maxValue = 10;
    s->wholeNumbers = true;
    eventSystem().setSelected(o);
    key(Key::RightArrow);
    key(Key::RightArrow);
    key(Key::LeftArrow);
    EXPECT_FLOAT_EQ(s->value, 1);
    EXPECT_EQ(selectedName(), "Volume");
    key(Key::DownArrow);  // across its direction: the selection moves on, to the nearer button
    EXPECT_EQ(selectedName(), "B");
}

TEST_F(UiNavigationTest, PressingSelectsAndPressingNothingClearsTheSelection) {
    Vec2 at = eventSystem().centreOf(d->object());
    input().setPointer(at, true);
    frame();
    input().setPointer(at, false);
    frame();
    EXPECT_EQ(selectedName(), "D");
    EXPECT_EQ(clicked, "D");
    input().setPointer({5, 5}, true);
    frame();
    input().setPointer({5, 5}, false);
    frame();
    EXPECT_EQ(selectedName(), "none");
    // Selection set in code, and a destroyed selection reads as none.
    eventSystem().setSelected(b->object());
    EXPECT_EQ(selectedName(), "B");
    engine().destroy(b->object());
    EXPECT_EQ(selectedName(), "none");
}

}  // namespace
}  // namespace vp

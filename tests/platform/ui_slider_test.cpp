// Sliders: clamping and whole numbers, who hears a change, dragging along the rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_rect.h"

namespace vp {

// Takes the value a slider's configured call passes on.
class UiVolumeProbe : public Behaviour {
public:
    // Values in order of arrival, so a test can check both what was passed and which call came
    // first.
    std::vector<float> volumes;
    void setVolume(float v) { volumes.push_back(v); }
};

// Configured calls name their component and method as strings, so both have to be registered for
// the slider to reach setVolume().
VP_REGISTER(UiVolumeProbe) { type.base<Behaviour>().VP_METHOD(setVolume); }

namespace {

class UiSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        input().setScreenSize(1920, 1080);  // one screen pixel per reference pixel
        eventSystem().reset();
        // Latches whatever pointer() has set at each frame; without it the event system would not
        // see presses or moves.
        engine().addSystem(Phase::Input, "test.input", [] { input().beginFrame(1.0f / 60); });
        installEventSystem();
        SceneObject* canvas = engine().createObject("Canvas");
        canvas->addComponent<Canvas>();
        SceneObject* o = engine().createObject("Volume", canvas);
        UIRect* r = o->addComponent<UIRect>();
        r->sizeDelta = {400, 40};  // 760..1160 across, 520..560 up
        o->addComponent<Image>();
        slider = o->addComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        // The first listener on this slider. It gets id 1, which the listener test relies on when
        // it removes it.
        slider->addValueListener([this](float v) { heard.push_back(v); });
    }
    void TearDown() override {
        // SetUp adds both systems anew for each test, so they are taken out again by name here.
        engine().removeSystem(kEventSystemName);
        engine().removeSystem("test.input");
        engine().reset();
        input().reset();
        eventSystem().reset();
        log::setOutputEnabled(true);
    }
    // Sets the pointer and runs one frame, so the press, move or release has been handled when it
    // returns. Two calls with `down` true make a drag.
    static void pointer(Vec2 at, bool down) {
        input().setPointer(at, down);
        engine().frame(1.0f / 60);
    }

    Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(UiSliderTest, ValuesAreClampedAndRoundedAndOnlyChangesAreHeard) {
    struct Case {
        float set;
        bool whole;
        float value;
    };
    // Each row ends on a value different from the one before, so each must be heard exactly once.
    // In the last row 12.7 would round to 13, but the maximum holds it at 10.
    const Case cases[] = {{3.25f, false, 3.25f}, {-5, false, 0}, {15, false, 10},
                          {3.6f, true, 4},      {3.4f, true, 3},  {12.7f, true, 10}};
    for (const Case& c : cases) {
        slider->wholeNumbers = c.whole;
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value, c.value) << c.set << (c.whole ? " whole" : "");
    }
    EXPECT_EQ(heard, (std::vector<float>{3.25f, 0, 10, 4, 3, 10}));
    slider->setValue(10);  // no change, no news
    // The value does become 2, but the listeners are skipped, so the count stays at six.
    slider->setValueWithoutNotify(2);
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.2f);
    // Half of the range 0 to 10 is 5, and unlike the silent call above this one does notify.
    slider->setNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(heard.back(), 5);
    // A range of nothing keeps the value at its one point.
    slider->maxValue = 0;
    slider->setValue(7);
    EXPECT_FLOAT_EQ(slider->value, 0);
    // With min and max equal there is no range to divide by, and the answer is 0.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST_F(UiSliderTest, ConfiguredCallsGetTheNewValueAndListenersCanLeave) {
    UiVolumeProbe* probe = engine().createObject("Audio")->addComponent<UiVolumeProbe>();
    EventCall call;
    call.target = probe->object();
    call.component = "UiVolumeProbe";
    call.method = "setVolume";
    // The vector stores a copy, so the argument given to `call` below belongs to the second entry
    // only.
    slider->onValueChanged.calls.push_back(call);
    call.argument = Value(1.5);  // a call with its own argument keeps it
    slider->onValueChanged.calls.push_back(call);
    int plain = 0;
    slider->onValueChanged.addListener([&] { ++plain; });
    slider->setValue(4);
    // The calls run in the order they were added: the first has no argument and gets the new value
    // 4, the second passes its own 1.5.
    EXPECT_EQ(probe->volumes, (std::vector<float>{4, 1.5f}));
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(slider->onValueChanged.calls.size(), 2u) << "the configured calls stay";

    int other = slider->addValueListener([](float) {});
    slider->removeValueListener(other);
    // Removal goes by the id from addValueListener(). After it `heard` keeps the 4 from before and
    // never gets the 6.
    slider->removeValueListener(1);  // the fixture's listener
    slider->setValue(6);
    EXPECT_EQ(heard, (std::vector<float>{4}));
}

TEST_F(UiSliderTest, PressingAndDraggingSetTheValueAlongTheRectangle) {
    // Fill and handle have no image, so they take no pointer and the press reaches the slider's
    // own image.
    UIRect* fill = engine().createObject("Fill", slider->object())->addComponent<UIRect>();
    UIRect* handle = engine().createObject("Handle", slider->object())->addComponent<UIRect>();
    slider->fillRect = fill;
    slider->handleRect = handle;

    // The bar starts at 760 and is 400 wide: (860 - 760) / 400 = 0.25, which is 2.5 in the range 0
    // to 10. The press alone sets it.
    pointer({860, 540}, true);  // a quarter along: no threshold to wait for
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    pointer({1060, 600}, true);  // three quarters, above the bar: the drag goes on
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    // The slider shows its value by moving anchors: the fill's far edge and the handle both sit at
    // the normalized value.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    pointer({2000, 600}, true);  // past the end
    EXPECT_FLOAT_EQ(slider->value, 10);
    pointer({2000, 600}, false);
    pointer({100, 100}, false);  // the pointer up ended the drag
    EXPECT_FLOAT_EQ(slider->value, 10);
    // Three changes, three entries: neither the release nor the later move with the pointer up is
    // heard.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10}));

    slider->direction = SliderDirection::RightToLeft;
    // The same point as the first press, now measured from the right end: 1 - 0.25 = 0.75, so 7.5.
    // The fill therefore spans 0.25 to 1.
    pointer({860, 540}, true);
    pointer({860, 540}, false);
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);

    slider->interactable = false;
    // If the slider still listened, this point would set 2.5 in the reversed direction, so an
    // unchanged 7.5 shows the press was ignored.
    pointer({1060, 540}, true);
    pointer({1060, 540}, false);
    EXPECT_FLOAT_EQ(slider->value, 7.5f);
}

}  // namespace
}  // namespace vp

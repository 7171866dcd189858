// The driver's UI, sound, animation and picture commands against a small world built in code:
// taps on buttons through the input model, the reasons a click is refused, and the queries.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/driver.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/image_pixels.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace uicmdtest {

// Clips and references a sound query can be given as fields.
class UiCmdSounds : public vp::Behaviour {
public:
    // Filled by the sound test with the clip it plays, so a query through this field must give the
    // same count as one by the clip's name.
    vp::Ref<vp::AudioClip> buttonClip;
    // Never assigned. A query through an empty reference answers none, which differs from the 0
    // given for a clip that was named but never started.
    vp::Ref<vp::AudioClip> unsetClip;
    // A plain string is taken as a clip name: nothing plays "coin" in the sound test, so a query
    // through this field answers 0.
    std::string clipName = "coin";
    // Refers to a scene object and not a clip, to bring out the error for a reference of the wrong
    // kind. The int below does the same for a field that is no reference at all.
    vp::Ref<vp::SceneObject> notAClip;
    int volume = 3;
};

// Records the drag that reaches the object it sits on.
class UiCmdDragProbe : public vp::Behaviour, public vp::DragHandler {
public:
    // The order of the drag callbacks, with a run of moves kept as one entry, so a test can
    // compare the whole list without knowing how many frames the drag took.
    std::vector<std::string> events;
    vp::Vec2 pressedAt{0, 0};
    vp::Vec2 lastAt{0, 0};
    void onBeginDrag(const vp::PointerEvent& e) override {
        events.push_back("begin");
        pressedAt = e.pressPosition;
    }
    void onDrag(const vp::PointerEvent& e) override {
        // Adds "drag" only when the last entry is something else: begin, move, move, move, end is
        // stored as begin, drag, end. The position below is still updated on each move.
        if (events.empty() || events.back() != "drag") events.push_back("drag");
        lastAt = e.position;
    }
    void onEndDrag(const vp::PointerEvent& e) override {
        events.push_back("end");
        lastAt = e.position;
    }
};

// The driver looks fields up by the names listed here, as in "sound UiCmdSounds.buttonClip". A new
// field that a query should reach has to be added to this chain as well.
VP_REGISTER(UiCmdSounds) {
    type.base<vp::Behaviour>().VP_FIELD(buttonClip).VP_FIELD(unsetClip).VP_FIELD(clipName).VP_FIELD(notAClip).VP_FIELD(volume);
}
VP_REGISTER(UiCmdDragProbe) { type.base<vp::Behaviour>(); }

}  // namespace uicmdtest

namespace vp {
namespace {

class UiCommandsTest : public ::testing::Test {
protected:
    // The engine, scenes, input, event system and audio are process-wide, so each is reset before
    // the test builds anything. The frame systems go in after the resets, and the canvas is made
    // last because the helpers below parent their elements to it.
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        scenes().reset();
        input().reset();
        eventSystem().reset();
        audio().reset();
        installFrameSystems(driver);
        canvas = engine().createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // The frame systems were installed with this fixture's driver, so they are taken out first,
    // before the world they work on is reset and before the driver member is destroyed.
    void TearDown() override {
        removeFrameSystems();
        engine().reset();
        input().reset();
        eventSystem().reset();
        audio().reset();
        // Loaded clips are freed now, while the handle table they leave is still alive.
        resources().clear();
        log::setOutputEnabled(true);
    }

    // A 300x150 reference-pixel element at `pos` from the screen's centre, with an image that
    // takes the pointer.
    SceneObject* element(const char* name, Vec2 pos, SceneObject* parent = nullptr) {
        // Without a parent the element goes directly under the canvas, which is why the commands
        // address it as Canvas/NAME.
        SceneObject* o = engine().createObject(name, parent ? parent : canvas);
        UIRect* r = o->addComponent<UIRect>();
        r->sizeDelta = {300, 150};
        r->anchoredPosition = pos;
        o->addComponent<Image>();
        return o;
    }
    // A button there that counts its clicks in `clicks[name]`.
    Button* button(const char* name, Vec2 pos) {
        Button* b = element(name, pos)->addComponent<Button>();
        // The listener keeps its own copy of the name as a string, so it doesn't depend on the
        // caller's pointer. The map entry appears at the first click, so a map nobody has read
        // from stays empty until some button is clicked.
        b->onClick.addListener([this, key = std::string(name)] { ++clicks[key]; });
        return b;
    }
    std::string line(const std::string& text) { return driver.runLine(text, 1); }

    Driver driver;
    SceneObject* canvas = nullptr;
    // Reading with clicks["X"] also inserts X with 0. A test that checks for an empty map must do
    // so before it looks up a name.
    std::map<std::string, int> clicks;
};

TEST_F(UiCommandsTest, ClickTapsTheButtonsCentreOverTwoFrames) {
    // The screen is 1280x720 and the canvas scales by 1280/1920, so this button's centre lands at
    // (640 - 400, 360 + 200) = (240, 560) in screen pixels, and the other one's at (1040, 560).
    button("Ok", {-600, 300});
    button("Other", {600, 300});
    const int64_t before = engine().time().frameCount;
    EXPECT_EQ(line("click Canvas/Ok"), "ok");
    // One frame delivers the press and the next the release. The click is counted once the release
    // has gone through.
    EXPECT_EQ(engine().time().frameCount - before, 2);
    EXPECT_EQ(clicks["Ok"], 1);
    EXPECT_EQ(clicks["Other"], 0);
    // Down and up were both delivered: the pointer is up again at the button's centre.
    EXPECT_FALSE(input().getKey(Key::Mouse0));
    EXPECT_EQ(input().mousePosition(), eventSystem().centreOf(engine().find("Canvas/Ok")));
    // The driver's own tap goes through the same pointer.
    Vec2 c = eventSystem().centreOf(engine().find("Canvas/Other"));
    // A tap takes screen pixels, the unit centreOf answers in, so the centre can be written into
    // the command as it is.
    EXPECT_EQ(line("tap " + script::formatFloat(c.x) + " " + script::formatFloat(c.y)), "ok");
    EXPECT_EQ(clicks["Other"], 1);
}

TEST_F(UiCommandsTest, ClickIsRefusedWithTheReason) {
    // The object is switched off but its button stays interactable, so the answer must name the
    // inactive object and not the button's state.
    button("Off", {-600, 300})->object()->setActive(false);
    button("Locked", {-200, 300})->interactable = false;
    // Both elements have the same centre and size, so the pointer at the centre of Under meets
    // Cover. Creating them in the other order would put Under on top and the click would go
    // through.
    button("Under", {200, 300});
    element("Cover", {200, 300});  // drawn later, on top, and takes the pointer
    SceneObject* gated = element("Gated", {600, 300});
    // The button added to this object keeps its own interactable flag as it was; the refusal comes
    // from the group alone.
    gated->addComponent<CanvasGroup>()->interactable = false;
    gated->addComponent<Button>();
    struct Case {
        const char* command;
        const char* answer;
    };
    // The rows cover the refusal at each stage: wrong argument count, unknown type, missing
    // object, then an object that is found but can't take the pointer. Press and drag give the
    // same reasons as click.
    const Case cases[] = {
        {"click Canvas/Off", "error Canvas/Off is not active"},
        {"click Canvas/Locked", "error Canvas/Locked is not interactable"},
        {"click Canvas/Under", "error Canvas/Under is covered by Canvas/Cover"},
        {"click Canvas/Gated", "error Canvas/Gated is not interactable"},
        {"click Canvas/Nobody", "error no object Canvas/Nobody"},
        {"press Canvas/Locked", "error Canvas/Locked is not interactable"},
        {"drag Canvas/Under 10 0", "error Canvas/Under is covered by Canvas/Cover"},
        {"click @NoSuchType", "error unknown type NoSuchType"},
        {"click", "error usage: click OBJECT"},
        {"drag Canvas/Under 10", "error usage: drag OBJECT DX DY"},
    };
    // Taken after the world is built, so any frame counted from here on was run by one of the
    // commands in the table.
    const int64_t before = engine().time().frameCount;
    for (const Case& c : cases) EXPECT_EQ(line(c.command), c.answer);
    EXPECT_EQ(engine().time().frameCount, before) << "a refused click runs no frame";
    EXPECT_TRUE(clicks.empty()) << "no refused click reached a button";
}

TEST_F(UiCommandsTest, RefusedClicksInASceneFileRunNoButtonCall) {
    // A fully transparent image still takes the pointer, so it covers the button under it.
    ASSERT_EQ(line(std::string("spawn ") + VORTHANE_FIXTURES_DIR + "/driver_ui/ui_probe.json"), "ok");
    // Inner is named by its full path under Faded. Speaker shows that press position needs a
    // canvas: even release, which is otherwise lenient about its target, refuses an object that
    // isn't on one.
    const char* refused[][2] = {
        {"click UiProbe/Locked", "error UiProbe/Locked is not interactable"},
        {"click UiProbe/Asleep", "error UiProbe/Asleep is not active"},
        {"click UiProbe/Behind", "error UiProbe/Behind is covered by UiProbe/Shield"},
        {"click UiProbe/Faded/Inner", "error UiProbe/Faded/Inner is not interactable"},
        {"click Speaker", "error Speaker is not on a canvas"},
        {"release Speaker", "error Speaker is not on a canvas"},
    };
    for (const auto& c : refused) EXPECT_EQ(line(c[0]), c[1]);
    // The label still has its starting text after the six refusals. The accepted click that
    // follows changes it, which shows that the label does react to a button's call.
    EXPECT_EQ(line("text UiProbe/Label"), "ok \"Ready\"");
    EXPECT_EQ(line("click UiProbe/Ok"), "ok");
    EXPECT_EQ(line("text UiProbe/Label"), "ok \"Clicked\"");
}

TEST_F(UiCommandsTest, ClickIsRefusedWhileAFullScreenAdCoversTheScreen) {
    // The ad services are global and the fixture doesn't reset them, so the test clears them both
    // here and at its end.
    sdk::resetAll();
    sdk::install();
    // The button is at the screen's centre with nothing above it on the canvas, so only the ad can
    // be the reason for the refusal.
    button("Ok", {0, 0});
    std::shared_ptr<sdk::FullScreenAd> ad;
    // The callback runs during a later frame and stores the ad through a reference to the local
    // variable. The error text is ignored; a failed load shows up as an ad that is still null.
    sdk::adNetwork().load(sdk::AdFormat::Interstitial, "unit", [&](std::shared_ptr<sdk::FullScreenAd> a, const std::string&) {
        ad = std::move(a);
    });
    // Runs at most 120 frames and stops as soon as the ad has arrived, so the test doesn't depend
    // on the exact load time and still ends if no ad comes.
    for (int i = 0; i < 120 && !ad; ++i) driver.runFrames(1);
    ASSERT_TRUE(ad);
    ASSERT_TRUE(sdk::adNetwork().show(ad));
    EXPECT_EQ(line("click Canvas/Ok"), "error Canvas/Ok is covered by a full-screen ad (interstitial)");
    // The same click passes once the ad is closed, and the count of 1 below also proves that the
    // refused click was not kept and delivered late.
    sdk::adNetwork().close();
    EXPECT_EQ(line("click Canvas/Ok"), "ok");
    EXPECT_EQ(clicks["Ok"], 1);
    sdk::resetAll();
}

TEST_F(UiCommandsTest, PressAndReleaseHoldTheButtonOneFrameEach) {
    button("Hold", {0, 0});
    const int64_t before = engine().time().frameCount;
    EXPECT_EQ(line("press Canvas/Hold"), "ok");
    EXPECT_TRUE(input().getKey(Key::Mouse0));
    // A press alone doesn't click. The count goes up with the release, which ends over the same
    // button.
    EXPECT_EQ(clicks["Hold"], 0);
    EXPECT_EQ(line("release Canvas/Hold"), "ok");
    EXPECT_EQ(clicks["Hold"], 1);
    EXPECT_EQ(engine().time().frameCount - before, 2);
    // A held button that went away still lets the pointer up.
    EXPECT_EQ(line("press Canvas/Hold"), "ok");
    // The button is switched off between press and release. If release refused an inactive object
    // as click does, the pointer would stay down for every command after it.
    engine().find("Canvas/Hold")->setActive(false);
    EXPECT_EQ(line("release Canvas/Hold"), "ok");
    EXPECT_FALSE(input().getKey(Key::Mouse0));
    // The leniency covers an object that still exists but is inactive; a path that finds nothing
    // is an error.
    EXPECT_EQ(line("release Canvas/Gone"), "error no object Canvas/Gone");
}

TEST_F(UiCommandsTest, DragMovesThePointerFromTheCentreByTheOffset) {
    SceneObject* handle = element("Handle", {0, 0});
    // The element's image takes the pointer, and the probe on the same object receives the drag
    // callbacks.
    auto* probe = handle->addComponent<uicmdtest::UiCmdDragProbe>();
    const int64_t before = engine().time().frameCount;
    EXPECT_EQ(line("drag Canvas/Handle 120 -40.5"), "ok");
    // More than the two frames of a click, since there are moves between press and release. The
    // exact number is left open so that the drag may be split into other steps.
    EXPECT_GT(engine().time().frameCount - before, 2);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"begin", "drag", "end"}));
    const Vec2 centre = eventSystem().centreOf(handle);
    // The press position in the event remains the point where the pointer went down, even though
    // the drag begins only after the pointer has moved away from it.
    EXPECT_EQ(probe->pressedAt, centre);
    // The offset is in screen pixels and isn't scaled by the canvas. From the centre (640, 360)
    // the pointer ends at (760, 319.5); a negative y moves it down.
    EXPECT_EQ(probe->lastAt, centre + Vec2(120, -40.5f));
    EXPECT_FALSE(input().getKey(Key::Mouse0));
}

TEST_F(UiCommandsTest, UiQueriesAnswerTheElementsValuesOrNone) {
    SceneObject* label = element("Label", {0, 0});
    // The quotes inside the text must come back escaped, since the answer itself is a quoted
    // string. Text and image sit on one object, so the text and fill queries can both be asked of
    // Label.
    label->addComponent<Text>()->text = "Say \"hi\"";
    Image* bar = label->getComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.25f;
    SceneObject* panel = element("Panel", {0, 300});
    panel->addComponent<CanvasGroup>()->alpha = 0.5f;
    button("Locked", {0, -300})->interactable = false;
    button("Live", {600, -300});
    struct Case {
        const char* query;
        const char* answer;
    };
    // An object or component that isn't there is a normal answer, none, so a script can test for
    // it. An unknown type name or a missing argument is a mistake in the command and gives an
    // error.
    const Case cases[] = {
        {"text Canvas/Label", "ok \"Say \\\"hi\\\"\""},
        {"fill Canvas/Label", "ok 0.25"},
        {"alpha Canvas/Panel", "ok 0.5"},
        {"interactable Canvas/Locked", "ok false"},
        {"interactable Canvas/Live", "ok true"},
        // Missing objects, and objects without that component, answer none.
        {"text Canvas/Panel", "ok none"},
        {"alpha Canvas/Label", "ok none"},
        {"interactable Canvas/Label", "ok none"},
        {"text Canvas/Nobody", "ok none"},
        {"fill Canvas/#9", "ok none"},
        {"text @NoSuchType", "error unknown type NoSuchType"},
        {"text", "error usage: text OBJECT"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.query), c.answer) << c.query;
    // The query reads the value the image really uses, 1, and not the 3 held in the field.
    bar->fillAmount = 3;  // written straight in: the image clamps it
    EXPECT_EQ(line("fill Canvas/Label"), "ok 1");
    // A canvas group switched off on the way makes the button stop taking presses.
    panel->getComponent<CanvasGroup>()->interactable = false;
    // Inner's own button is interactable; the false comes from the group on its parent, so the
    // query has to walk up the tree as the pointer does.
    SceneObject* inner = element("Inner", {0, 0}, panel);
    inner->addComponent<Button>();
    EXPECT_EQ(line("interactable Canvas/Panel/Inner"), "ok false");
    // Switching the group's interactable off leaves its alpha alone. An expect line wraps a query
    // and answers pass instead of ok.
    EXPECT_EQ(line("expect alpha Canvas/Panel == 0.5"), "pass");
}

TEST_F(UiCommandsTest, PositionsOfUiElementsAreTheirPivotsInReferencePixels) {
    // 640x360 reference pixels on the 1280x720 screen: two screen pixels to one.
    canvas->getComponent<Canvas>()->referenceResolution = {640, 360};
    // Panel is placed from the canvas's centre: (320 + 100, 180 + 50) = (420, 230). Its localpos
    // is the bare offset (100, 50).
    SceneObject* panel = element("Panel", {100, 50});
    SceneObject* corner = element("Corner", {10, 20}, panel);
    // With the pivot in the lower-left corner, the 300x150 rectangle runs from (430, 250) to (730,
    // 400). The expected answer is (430, 250), the pivot; an answer taken from the middle would be
    // (580, 325).
    corner->getComponent<UIRect>()->pivot = {0, 0};
    engine().createObject("Bare", panel);  // no rectangle of its own: its parent's
    SceneObject* world = engine().createObject("World");
    // World has no canvas above it, so its position is in world units and keeps its z.
    world->transform().setPosition(Vec3(1, 2, 3));
    struct Case {
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        {"pos Canvas", "ok (320, 180, 0)"},  // a root canvas's rectangle is the screen
        {"localpos Canvas", "ok (320, 180, 0)"},
        {"pos Canvas/Panel", "ok (420, 230, 0)"},
        {"localpos Canvas/Panel", "ok (100, 50, 0)"},
        {"pos Canvas/Panel/Corner", "ok (430, 250, 0)"},
        {"localpos Canvas/Panel/Corner", "ok (10, 20, 0)"},
        {"pos Canvas/Panel/Bare", "ok (420, 230, 0)"},
        {"localpos Canvas/Panel/Bare", "ok (0, 0, 0)"},
        {"pos World", "ok (1, 2, 3)"},  // off a canvas: the transform's
        {"pos Canvas/Nobody", "ok none"},
        {"pos", "error usage: pos OBJECT"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.query), c.answer) << c.query;
}

TEST_F(UiCommandsTest, UiShotDrawsTheDrawListIntoAPng) {
    const std::string file = ::testing::TempDir() + "uishot_test.png";
    // An image left by an earlier run would let the checks below pass even if the command wrote
    // nothing.
    std::remove(file.c_str());
    SceneObject* panel = element("Panel", {-300, 0});  // 300x150 from (190, 285)
    panel->getComponent<Image>()->color = Color{1, 0, 0, 1};
    SceneObject* bar = element("Bar", {300, 0});
    Image* fill = bar->getComponent<Image>();
    fill->color = Color{0, 0, 1, 1};
    fill->type = ImageType::Filled;
    // Scaled by 2/3 the bar spans x 740 to 940 and fills from the left, so blue ends at 840. The
    // two samples, at 750 and 930, lie well inside either half.
    fill->fillAmount = 0.5f;
    SceneObject* label = engine().createObject("Label", canvas);
    // This object has only a rectangle and a text, no image, so the glyphs are drawn straight on
    // the black background.
    label->addComponent<UIRect>()->sizeDelta = {400, 100};
    Text* text = label->addComponent<Text>();
    text->text = "HHHH";
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color{0, 1, 0, 1};
    EXPECT_EQ(line("uishot " + file), "ok");
    ImagePixels shot;
    ASSERT_TRUE(loadImagePixels(file, "", shot));
    // The size is asserted before any pixel is read, because the lookup below uses 1280 as the row
    // length and doesn't check its bounds.
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    auto at = [&](int x, int y) {  // bottom-left origin, as the UI's
        // Rows follow one another with four bytes per pixel: at(5, 5) starts at byte (5 * 1280 +
        // 5) * 4 = 25620. Alpha is dropped, so opaque red reads as 0xFF0000.
        const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    // The element sizes scale with the canvas: 1280/1920 screen pixels per reference pixel.
    const float s = 1280.0f / 1920.0f;
    const int panelMidX = static_cast<int>(640 - 300 * s), barLeft = static_cast<int>(640 + 300 * s - 150 * s);
    EXPECT_EQ(at(panelMidX, 360), 0xFF0000u) << "the panel's middle";
    // The pixel (341, 311), one in from the panel's lower-left corner at (340, 310). It lies
    // inside the rectangle, yet it must be black because the corner is rounded.
    EXPECT_EQ(at(static_cast<int>(640 - 450 * s) + 1, static_cast<int>(360 - 75 * s) + 1), 0x000000u)
        << "a rounded corner leaves the background";
    EXPECT_EQ(at(barLeft + 10, 360), 0x0000FFu) << "the filled half of the bar";
    EXPECT_EQ(at(static_cast<int>(640 + 300 * s + 150 * s) - 10, 360), 0x000000u) << "the unfilled half";
    EXPECT_EQ(at(5, 5), 0x000000u) << "no element: the background";
    int green = 0;  // the text's glyphs, in the middle of the screen
    for (int y = 330; y < 390; ++y)
        for (int x = 560; x < 720; ++x) green += at(x, y) == 0x00FF00u ? 1 : 0;
    // Only pure green is counted, so blended glyph edges are left out. The window has 160 x 60 =
    // 9600 pixels, and the low limit of 200 leaves room for changes in glyph shape.
    EXPECT_GT(green, 200);
    EXPECT_EQ(line("uishot /no/such/folder/shot.png"), "error cannot write /no/such/folder/shot.png");
    EXPECT_EQ(line("uishot"), "error usage: uishot FILE");
    // Unlike uishot, which has just drawn without a window, screenshot needs one and is refused
    // here even with a writable path.
    EXPECT_EQ(line("screenshot " + file), "error no window: screenshots need the window front end");
    std::remove(file.c_str());
}

TEST_F(UiCommandsTest, SoundCountsStartsByNameOrThroughAField) {
    // The loader takes the type's description at run time and returns a general asset pointer,
    // hence the cast. The slot is checked first because the call dereferences it.
    auto* clipType = TypeSlot<AudioClip>::info;
    ASSERT_NE(clipType, nullptr);
    auto* click = static_cast<AudioClip*>(resources().loadAsset(*clipType, "click"));
    ASSERT_NE(click, nullptr);
    SceneObject* speaker = engine().createObject("Speaker");
    auto* source = speaker->addComponent<AudioSource>();
    auto* sounds = speaker->addComponent<uicmdtest::UiCmdSounds>();
    sounds->buttonClip = click;
    sounds->notAClip = speaker;
    source->playOneShot(click);
    // Two starts of one clip on the same source count as two; the second doesn't replace the
    // first.
    source->playOneShot(click);
    struct Case {
        const char* query;
        const char* answer;
    };
    // The clip can be given by bare or quoted name, by TYPE.FIELD, or by OBJECT:TYPE.FIELD. The
    // rows whose field can't stand for a clip each get an error that says what the field is
    // instead.
    const Case cases[] = {
        {"sound click", "ok 2"},
        {"sound \"click\"", "ok 2"},
        {"sound UiCmdSounds.buttonClip", "ok 2"},
        {"sound Speaker:UiCmdSounds.buttonClip", "ok 2"},
        {"sound coin", "ok 0"},
        {"sound UiCmdSounds.clipName", "ok 0"},  // a field holding a clip's name
        {"sound UiCmdSounds.unsetClip", "ok none"},
        {"sound Nobody:UiCmdSounds.buttonClip", "ok none"},
        {"sound UiCmdSounds.noSuchField", "error UiCmdSounds has no field noSuchField"},
        {"sound UiCmdSounds.notAClip", "error UiCmdSounds.notAClip refers to an object, not a clip"},
        {"sound UiCmdSounds.volume", "error UiCmdSounds.volume is a int, not a clip"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.query), c.answer) << c.query;
    // A disabled source starts nothing, so counts nothing.
    source->setEnabled(false);
    source->playOneShot(click);
    EXPECT_EQ(line("sound click"), "ok 2");
}

TEST_F(UiCommandsTest, MusicNamesTheClipOnTheSoundManagersMusicPlayer) {
    EXPECT_EQ(line("music"), "ok none");
    // The type is looked up by name, so this test has no compile-time dependency on the game's
    // class and is skipped where it isn't linked in.
    const TypeInfo* type = registry().find("SoundManager");
    if (!type) GTEST_SKIP() << "the game's SoundManager is not in this build";
    // The manager finds its players on its first two children as it comes on.
    SceneObject* manager = engine().createObject("Sound");
    // Music has to be the first child and Effects the second, and both must exist before the
    // manager component is added, since it picks its players by position at that moment.
    AudioSource* player = engine().createObject("Music", manager)->addComponent<AudioSource>();
    player->playOnAwake = false;
    engine().createObject("Effects", manager)->addComponent<AudioSource>();
    ASSERT_NE(manager->addComponent(*type), nullptr);
    EXPECT_EQ(line("music"), "ok none");  // a player without a clip
    // The test only assigns the clip and never starts it: the query names what the player holds.
    player->clip = static_cast<AudioClip*>(resources().loadAsset(*TypeSlot<AudioClip>::info, "menu_loop"));
    EXPECT_EQ(line("music"), "ok \"menu_loop\"");
    EXPECT_EQ(line("expect music == menu_loop"), "pass");
    engine().destroy(manager);
    // One frame lets the destruction take effect before the query looks for the manager again.
    driver.runFrames(1);
    EXPECT_EQ(line("music"), "ok none");
    // The fixture doesn't clear the preferences, so anything stored while the manager was alive is
    // removed here and can't reach a later test.
    prefs().deleteAll();
}

TEST_F(UiCommandsTest, PictureAndAnimationQueries) {
    // Run and Hit have no default and start as false, while Combo starts at 3 and Speed at 0.5.
    // The single transition leads from Idle to Running once Run is true.
    ASSERT_TRUE(AnimatorController::define("ui_commands_test", R"({
      "parameters": [{"name": "Run", "type": "bool"}, {"name": "Hit", "type": "trigger"},
                     {"name": "Combo", "type": "int", "default": 3}, {"name": "Speed", "type": "float", "default": 0.5}],
      "defaultState": "Idle",
      "states": [{"name": "Idle"}, {"name": "Running"}],
      "transitions": [{"from": "Idle", "to": "Running", "conditions": [{"parameter": "Run"}]}]})"));
    SceneObject* hero = engine().createObject("Hero");
    auto* animator = hero->addComponent<Animator>();
    animator->controller = AnimatorController::load("ui_commands_test");
    ASSERT_TRUE(animator->controller);
    auto* lamp = hero->addComponent<MeshRenderer>();
    lamp->setFloat("_LightStrength", 0.75f);
    hero->addComponent<ParticleEffect>();
    engine().createObject("Bare");
    // The first frame brings the components to life: the animator enters its default state and the
    // effect starts, which the animstate and playing rows depend on.
    driver.runFrames(1);
    struct Case {
        const char* query;
        const char* answer;
    };
    const Case cases[] = {
        {"anim Hero Run", "ok false"},
        {"anim Hero Combo", "ok 3"},
        {"anim Hero Speed", "ok 0.5"},
        {"anim Hero Hit", "ok false"},
        {"anim Hero Nothing", "ok none"},
        {"anim Bare Run", "ok none"},
        {"animstate Hero", "ok \"Idle\""},
        {"animstate Bare", "ok none"},
        {"material Hero _LightStrength", "ok 0.75"},
        {"material Hero \"_LightStrength\"", "ok 0.75"},
        {"material Hero _Missing", "ok none"},
        {"material Bare _LightStrength", "ok none"},
        {"playing Hero", "ok true"},  // the effect plays on awake
        {"playing Bare", "ok none"},
        {"anim Hero", "error usage: anim OBJECT PARAM"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.query), c.answer) << c.query;
    // Setting the parameter doesn't change the state by itself; the transition is taken during the
    // next frame, so the frame must run before the state is asked for.
    animator->setBool("Run", true);
    animator->setInteger("Combo", -2);
    driver.runFrames(1);
    EXPECT_EQ(line("anim Hero Run"), "ok true");
    EXPECT_EQ(line("anim Hero Combo"), "ok -2");
    EXPECT_EQ(line("animstate Hero"), "ok \"Running\"");
    // With the effect stopped nothing on Hero plays, so the true answer at the end can come only
    // from the sound source added below.
    hero->getComponent<ParticleEffect>()->stop();
    EXPECT_EQ(line("playing Hero"), "ok false");
    // Any of the effect, a clip animation or a sound source playing counts.
    auto* voice = hero->addComponent<AudioSource>();
    voice->playOneShot(static_cast<AudioClip*>(resources().loadAsset(*TypeSlot<AudioClip>::info, "beep")));
    EXPECT_EQ(line("playing Hero"), "ok true");
}

}  // namespace
}  // namespace vp

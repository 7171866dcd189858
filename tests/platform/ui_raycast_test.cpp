// Which element takes the pointer: canvas order, hierarchy order, raycast targets, canvas groups,
// inactive objects; and the driver's view of it (clickable, centreOf).
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace vp {
namespace {

// Builds small scenes and asks the event system which element lies at a screen point, or whether a
// tap on an object would reach it. The candidates are narrowed by canvas state, raycast flags and
// canvas groups, and the topmost of the rest wins by canvas order, then by hierarchy order. Scene
// changes count at once, without a frame. Pointer and touch positions do not: they have to be
// latched by input().beginFrame() first, which only the last test does.
class UiRaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();  // 1280x720: 2/3 screen pixel per reference pixel
        eventSystem().reset();
    }
    void TearDown() override {
        engine().reset();
        eventSystem().reset();
        log::setOutputEnabled(true);
    }

    static SceneObject* makeCanvas(const char* name, int sortOrder) {
        SceneObject* o = engine().createObject(name);
        o->addComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // A centred box of `size` reference pixels with an image, at `pos` from the parent's centre.
    static SceneObject* box(const char* name, SceneObject* parent, Vec2 size = {600, 600}, Vec2 pos = {0, 0}) {
        // Anchors and pivot keep their defaults, which centre the box on its parent. The Image is
        // what takes the pointer; a bare UIRect would never be hit.
        SceneObject* o = engine().createObject(name, parent);
        UIRect* r = o->addComponent<UIRect>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        o->addComponent<Image>();
        return o;
    }
    // Gives the object owning the topmost element at a screen point, or nullptr where nothing
    // takes the pointer, so tests can compare objects directly.
    static SceneObject* hitAt(Vec2 p) {
        UIElement* e = eventSystem().elementAt(p);
        return e ? e->object() : nullptr;
    }

    // The middle of the 1280x720 screen, where a box with no offset is centred.
    const Vec2 centre{640, 360};
};

TEST_F(UiRaycastTest, TopmostIsHighestSortOrderThenLaterInHierarchy) {
    // Created before Low, so by hierarchy order alone it would lie underneath; only its sort order
    // can bring it to the front.
    SceneObject* high = makeCanvas("High", 5);
    SceneObject* low = makeCanvas("Low", 0);
    SceneObject* back = box("Back", low);
    SceneObject* front = box("Front", low);
    EXPECT_EQ(hitAt(centre), front);
    // Moving Front to first place leaves Back as the later sibling, and the later one is on top.
    front->transform().setAsFirstSibling();
    EXPECT_EQ(hitAt(centre), back);
    // The earlier root wins anyway with the higher sort order.
    SceneObject* over = box("Over", high, {60, 60});
    EXPECT_EQ(hitAt(centre), over);
    EXPECT_EQ(hitAt(centre + Vec2(100, 0)), back);  // outside Over, inside Back (±200 px)
    // Back covers 440..840 by 160..560, so this point is clear of it, and a canvas takes no
    // pointer by itself.
    EXPECT_EQ(hitAt({10, 10}), nullptr);
}

TEST_F(UiRaycastTest, OnlyLiveRaycastTargetsInsideAnEnabledCanvasTakeThePointer) {
    SceneObject* canvas = makeCanvas("Canvas", 0);
    SceneObject* under = box("Under", canvas);
    SceneObject* top = box("Top", canvas);
    // Plain function pointers: the lambdas capture nothing and get the object as an argument. A
    // null `undo` marks a change that cannot be taken back.
    struct Case {
        const char* what;
        void (*change)(SceneObject* top);
        void (*undo)(SceneObject* top);
    };
    // The destroyed row has to stay last, because it leaves no Top for another row to test.
    const Case cases[] = {
        {"raycastTarget off", [](SceneObject* t) { t->getComponent<Image>()->raycastTarget = false; },
         [](SceneObject* t) { t->getComponent<Image>()->raycastTarget = true; }},
        {"image disabled", [](SceneObject* t) { t->getComponent<Image>()->setEnabled(false); },
         [](SceneObject* t) { t->getComponent<Image>()->setEnabled(true); }},
        {"object inactive", [](SceneObject* t) { t->setActive(false); }, [](SceneObject* t) { t->setActive(true); }},
        {"destroyed", [](SceneObject* t) { engine().destroy(t); }, nullptr},
    };
    for (const Case& c : cases) {
        // Makes sure the previous row's undo worked. Without it, a Top that was still out of play
        // would let the next row pass whatever its change did.
        ASSERT_EQ(hitAt(centre), top) << c.what;
        c.change(top);
        EXPECT_EQ(hitAt(centre), under) << c.what;
        if (c.undo) c.undo(top);
    }
    // A text lets the pointer through unless told otherwise; a fully transparent image does not.
    SceneObject* label = engine().createObject("Label", canvas);
    label->addComponent<UIRect>()->sizeDelta = {600, 600};
    Text* text = label->addComponent<Text>();
    // Label is the later sibling and covers the same area, so Under is hit only because a text
    // starts with raycastTarget off.
    EXPECT_EQ(hitAt(centre), under);
    // Alpha affects what is drawn, not what is hit, so an invisible image can still catch taps.
    under->getComponent<Image>()->color.a = 0;
    EXPECT_EQ(hitAt(centre), under);
    text->raycastTarget = true;
    EXPECT_EQ(hitAt(centre), label);
    // No enabled canvas, no pointer.
    canvas->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(hitAt(centre), nullptr);
}

TEST_F(UiRaycastTest, CanvasGroupsNestByMultiplyingAlphaAndAndingFlags) {
    SceneObject* canvas = makeCanvas("Canvas", 0);
    SceneObject* under = box("Under", canvas);
    SceneObject* outer = engine().createObject("Outer", canvas);
    SceneObject* inner = engine().createObject("Inner", outer);
    SceneObject* button = box("Button", inner, {300, 300});
    Button* b = button->addComponent<Button>();
    CanvasGroup* og = outer->addComponent<CanvasGroup>();
    CanvasGroup* ig = inner->addComponent<CanvasGroup>();
    og->alpha = 0.5f;
    ig->alpha = 0.5f;
    // The image's own alpha of 1 times 0.5 from each group gives 0.25.
    EXPECT_FLOAT_EQ(button->getComponent<Image>()->drawColor().a, 0.25f);
    EXPECT_EQ(hitAt(centre), button);

    og->blocksRaycasts = false;  // the whole subtree lets the pointer through
    EXPECT_EQ(hitAt(centre), under);
    std::string why;
    EXPECT_FALSE(eventSystem().clickable(button, why));
    ig->ignoreParentGroups = true;  // unless a group below stops listening to it
    EXPECT_EQ(hitAt(centre), button);
    // Ignoring the parent groups drops all of Outer's influence, its alpha as well as its
    // blocking, so only Inner's 0.5 remains.
    EXPECT_FLOAT_EQ(button->getComponent<Image>()->drawColor().a, 0.5f);
    // Both flags go back so that Outer governs the button again; otherwise the interactable checks
    // below would not depend on it.
    ig->ignoreParentGroups = false;
    og->blocksRaycasts = true;

    EXPECT_TRUE(b->isInteractable());
    og->interactable = false;
    // The button's own flag is still on: isInteractable() combines it with the groups above, and
    // one refusal is enough.
    EXPECT_FALSE(b->isInteractable());
    og->setEnabled(false);  // a disabled group has no say
    EXPECT_TRUE(b->isInteractable());
}

// clickable() tests an object at its centre and puts the first obstacle it finds into `why`. A hit
// on a child counts as a hit on the object; a hit on something else is reported with that object's
// path.
TEST_F(UiRaycastTest, ClickableExplainsWhyATapWouldNotReachTheObject) {
    SceneObject* canvas = makeCanvas("Canvas", 0);
    SceneObject* ok = box("Ok", canvas, {300, 150}, {-400, 0});
    ok->addComponent<Button>();
    SceneObject* icon = box("Icon", ok, {50, 50});  // its own image, inside the button: still fine
    (void)icon;
    SceneObject* covered = box("Covered", canvas, {300, 150}, {400, 0});
    covered->addComponent<Button>();
    // Same centre as Covered but a later sibling, so it lies on top of it.
    SceneObject* dialog = box("Dialog", canvas, {500, 500}, {400, 0});
    SceneObject* hidden = box("Hidden", canvas, {300, 150}, {0, -300});
    hidden->setActive(false);
    // Its centre is at 640 + 2000 * 2/3 = 1973 pixels, past the right edge at 1280.
    SceneObject* off = box("Off", canvas, {100, 100}, {2000, 0});
    // Fails in two ways, as it is neither a raycast target nor interactable. The expected "not
    // interactable" pins down which of the two is reported first.
    SceneObject* locked = box("Locked", canvas, {300, 150}, {0, 300});
    locked->getComponent<Image>()->raycastTarget = false;
    locked->addComponent<Button>()->interactable = false;
    // Has no Button, so interactability is no obstacle, and nothing else lies at its centre to be
    // named as cover.
    SceneObject* ghost = box("Ghost", canvas, {100, 100}, {-400, 300});
    ghost->getComponent<Image>()->raycastTarget = false;
    SceneObject* gone = box("Gone", canvas);
    // No frame runs before the checks, so an object counts as missing from the moment it is
    // destroyed, just as a null one does.
    engine().destroy(gone);

    struct Case {
        SceneObject* object;
        bool clickable;
        std::string why;
    };
    const Case cases[] = {
        {ok, true, ""},
        {covered, false, "covered by Canvas/Dialog"},
        {hidden, false, "not active"},
        {off, false, "off screen"},
        {locked, false, "not interactable"},
        {ghost, false, "takes no pointer at its centre"},
        {gone, false, "missing"},
        {nullptr, false, "missing"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so a reason left from the row before cannot pass for this
        // one; on success it must stay empty.
        std::string why;
        EXPECT_EQ(eventSystem().clickable(c.object, why), c.clickable) << c.why;
        EXPECT_EQ(why, c.why);
    }
    (void)dialog;
    // Centres in screen pixels: 640 - 400 * 2/3 across, the middle up.
    Vec2 at = eventSystem().centreOf(ok);
    EXPECT_NEAR(at.x, 640.0f - 400.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(at.y, 360.0f, 1e-3f);
    // A null object gives the origin and a log message rather than a failure. The message can be
    // found although log output is switched off.
    EXPECT_EQ(eventSystem().centreOf(nullptr), Vec2(0, 0));
    EXPECT_TRUE(log::contains("missing object"));
}

TEST_F(UiRaycastTest, PointerOverUiFollowsTheLatchedPointerAndTouches) {
    SceneObject* canvas = makeCanvas("Canvas", 0);
    box("Panel", canvas, {300, 300});
    input().setPointer({10, 10}, false);
    // setPointer() only records the position; queries see it after the next beginFrame(), as the
    // two checks around the later move show.
    input().beginFrame(1.0f / 60);
    EXPECT_FALSE(eventSystem().isPointerOverUI());
    input().setPointer(centre, false);
    EXPECT_FALSE(eventSystem().isPointerOverUI());  // not latched yet
    input().beginFrame(1.0f / 60);
    EXPECT_TRUE(eventSystem().isPointerOverUI());
    // The id -1 gives the same answer as asking without an id.
    EXPECT_TRUE(eventSystem().isPointerOverUI(-1));
    // The mouse moves off the panel so that only the touch can account for the answer for id 4. No
    // touch has id 5, so that one is over nothing.
    input().setPointer({10, 10}, false);
    input().touchBegin(4, centre);
    input().beginFrame(1.0f / 60);
    EXPECT_TRUE(eventSystem().isPointerOverUI(4));
    EXPECT_FALSE(eventSystem().isPointerOverUI(5));
}

}  // namespace
}  // namespace vp

// Canvas scaling with the screen, anchored rectangles and point conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace vp {
namespace {

// Checks the layout arithmetic: a canvas turns the simulated screen size into a scale factor, and
// a UIRect combines its parent's rectangle, anchors, pivot, offset and size with that factor into
// a rectangle in screen pixels, y upwards. The tests set the screen through input(), change fields
// on the canvas or the rectangles, and read the result back at once, with no frame run in between.
// Engine and input are shared by the whole process, so the fixture resets both before and after
// each test. The canvas keeps its default reference resolution, and the expected numbers assume it
// is 1920x1080.
class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        // Resets come before the canvas is created, so the scene and screen size left by another
        // test cannot leak into this one.
        engine().reset();
        input().reset();
        canvasObject = engine().createObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
        canvasObject->addComponent<UIRect>();
    }
    void TearDown() override {
        engine().reset();
        input().reset();
        log::setOutputEnabled(true);
    }

    // Builds a child of `parent` with its landscape placement filled in; `pos` and `size` are in
    // reference pixels. The `upright` fields keep their defaults, so the rectangle is placed the
    // same way on upright screens until a test sets them. The scene holds the object, and the
    // returned pointer also leads back to it through object().
    UIRect* rectUnder(SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
        SceneObject* o = engine().createObject("Box", parent);
        UIRect* r = o->addComponent<UIRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// Compares to a thousandth of a pixel. `what` names the table row, since a failure inside a loop
// reports the same source line for every row.
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(UiLayoutTest, ScaleFollowsTheScreenByTheMatchFactor) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // With a match m the scale is (w/1920)^(1-m) * (h/1080)^m. 3840x1080 at 0.5 has ratios 2 and
    // 1, giving sqrt(2), where a plain average would give 1.5. 1080x1080 at 0.5 gives sqrt(0.5625
    // * 1) = 0.75.
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f},
        {1280, 720, 0.5f, 2.0f / 3.0f},  // the headless screen
        {3840, 1080, 0.0f, 2.0f},        // width only
        {3840, 1080, 1.0f, 1.0f},        // height only
        {3840, 1080, 0.5f, std::sqrt(2.0f)},
        {1080, 1080, 0.5f, 0.75f},       // 0.5625 wide, 1 high: blended in log space
        {1080, 1080, 7.0f, 1.0f},        // a match past 1 counts as 1
    };
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    for (const Case& c : cases) {
        input().setScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
    // Fitting the screen: the 1920x1080 reference fits inside whatever the shape, the match
    // factor aside.
    canvas->scaleMode = CanvasScaleMode::FitScreen;
    // Set to height only on purpose: if fitting still listened to it, 1440x1080 below would come
    // out as 1 instead of 0.75.
    canvas->matchWidthOrHeight = 1;
    // The expected scale is the smaller of w/1920 and h/1080. Upright 800x1280 has 0.4167 and
    // 1.185, so the width decides; no upright reference is set here, so the landscape one still
    // applies.
    const Case fits[] = {
        {1920, 1080, 0, 1.0f},
        {3840, 1080, 0, 1.0f},         // 32:9: the height decides
        {1440, 1080, 0, 0.75f},        // 4:3: the width decides
        {2340, 1080, 0, 1.0f},         // a 19.5:9 phone
        {800, 1280, 0, 800.0f / 1920},  // upright
    };
    for (const Case& c : fits) {
        input().setScreenSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " fitted";
    }
    // Back to a mode in which the root follows the screen, so that its 2/3 at 1280x720 can be told
    // apart from a constant scale.
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // A canvas inside another scales as its root does; constant pixel size ignores the screen.
    input().setScreenSize(1280, 720);
    canvas->matchWidthOrHeight = 0.5f;
    SceneObject* inner = engine().createObject("Inner", canvasObject);
    Canvas* nested = inner->addComponent<Canvas>();
    // The mode set on the nested canvas has no effect: the scale is still taken from the root.
    nested->scaleMode = CanvasScaleMode::ConstantPixelSize;
    EXPECT_NEAR(nested->scaleFactor(), 2.0f / 3.0f, 1e-4f);
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactorConstant = 1.5f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

// Until overrideSorting is set, the nested canvas reports the outer one's order, 3, and its own 9
// is ignored. Overriding changes only the sorting: the canvas still isn't a root, and rootCanvas()
// still returns the outer one.
TEST_F(UiLayoutTest, NestedCanvasesSortByTheirOwnOrderOnlyWhenOverriding) {
    canvas->sortOrder = 3;
    Canvas* nested = engine().createObject("Inner", canvasObject)->addComponent<Canvas>();
    nested->sortOrder = 9;
    EXPECT_EQ(nested->effectiveSortOrder(), 3);
    nested->overrideSorting = true;
    EXPECT_EQ(nested->effectiveSortOrder(), 9);
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
}

// Anchors pick a point or span in the parent, sizeDelta is added to that span, and the pivot is
// the point of the box that anchoredPosition moves. Take "scaled stretch": the screen is 1920x1080
// reference pixels, so the width is 1920 - 96 = 1824 and the centre x is 960 + 30 = 990. That
// makes 78 to 1902, and times 2/3 gives 52 to 1268.
TEST_F(UiLayoutTest, AnchorsPivotsAndOffsetsGiveScreenRectangles) {
    struct Case {
        const char* what;
        int w, h;
        Vec2 aMin, aMax, pivot, pos, size;
        Vec2 min, max;
    };
    const Vec2 c{0.5f, 0.5f};
    const Case cases[] = {
        {"centred", 1920, 1080, c, c, c, {0, 0}, {200, 100}, {860, 490}, {1060, 590}},
        {"bottom-left corner", 1920, 1080, {0, 0}, {0, 0}, {0, 0}, {48, 48}, {120, 120}, {48, 48}, {168, 168}},
        {"top-right corner", 1920, 1080, {1, 1}, {1, 1}, {1, 1}, {-48, -48}, {120, 120}, {1752, 912}, {1872, 1032}},
        {"stretched with margins", 1920, 1080, {0, 0}, {1, 1}, c, {0, 0}, {-96, -96}, {48, 48}, {1872, 1032}},
        {"top bar", 1920, 1080, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 980}, {1920, 1080}},
        {"pivot top-left", 1920, 1080, c, c, {0, 1}, {0, 0}, {100, 50}, {960, 490}, {1060, 540}},
        {"scaled corner", 1280, 720, {0, 0}, {0, 0}, {0, 0}, {48, 48}, {120, 120}, {32, 32}, {112, 112}},
        {"scaled stretch", 1280, 720, {0, 0}, {1, 1}, c, {30, 0}, {-96, -96}, {52, 32}, {1268, 688}},
    };
    for (const Case& k : cases) {
        input().setScreenSize(k.w, k.h);
        UIRect* r = rectUnder(canvasObject, k.aMin, k.aMax, k.pivot, k.pos, k.size);
        ScreenRect got = r->rect();
        expectNear(got.min, k.min, k.what);
        expectNear(got.max, k.max, k.what);
        // Destroyed at once rather than at a later frame, so the canvas holds one box at a time.
        engine().destroyImmediate(r->object());
    }
}

TEST_F(UiLayoutTest, ChildrenAnchorInsideTheirParentRectangle) {
    input().setScreenSize(1920, 1080);
    const Vec2 c{0.5f, 0.5f};
    UIRect* panel = rectUnder(canvasObject, c, c, c, {0, 0}, {400, 400});  // 760,340 .. 1160,740
    // Anchor and pivot are both the bottom-right corner, which for the panel is 1160,340. The
    // offset moves the pivot to 1150,350, and the 50 pixel box extends left and up from there.
    UIRect* corner = rectUnder(panel->object(), {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50});
    expectNear(corner->rect().min, {1100, 350}, "corner min");
    expectNear(corner->rect().max, {1150, 400}, "corner max");
    // An object without its own rectangle passes its parent's on.
    SceneObject* group = engine().createObject("Group", panel->object());
    // Stretched with no margins, it must equal the rectangle it anchors in, which is the panel's
    // although Group sits between them.
    UIRect* inGroup = rectUnder(group, {0, 0}, {1, 1}, c, {0, 0}, {0, 0});
    EXPECT_EQ(inGroup->rect(), panel->rect());
    // Moving the parent moves the child.
    panel->anchoredPosition = {100, -40};
    // The corner moves by the same 100,-40, from 1100,350 to 1200,310. Nothing is refreshed in
    // between, so rect() has to follow the parent's current fields.
    expectNear(corner->rect().min, {1200, 310}, "moved corner");
}

TEST_F(UiLayoutTest, ScreenAndLocalPointsConvertBothWays) {
    input().setScreenSize(1280, 720);  // 2/3 screen pixels per reference pixel
    const Vec2 c{0.5f, 0.5f};
    UIRect* box = rectUnder(canvasObject, {0, 0}, {0, 0}, {0, 0}, {300, 150}, {240, 120});  // 200,100 .. 360,180
    expectNear(box->pivotPosition(), {200, 100}, "pivot");
    expectNear(box->screenToLocal({200, 100}), {0, 0}, "pivot to local");
    // Local points are measured from the pivot in reference pixels: 20 screen pixels right is 20 /
    // (2/3) = 30, and 10 down is -15.
    expectNear(box->screenToLocal({220, 90}), {30, -15}, "reference pixels from the pivot");
    expectNear(box->localToScreen({30, -15}), {220, 90}, "back");
    expectNear(box->size(), {240, 120}, "size in reference pixels");
    // These points lie outside the box, and one is off the screen as well: conversion does not
    // clamp to either.
    for (Vec2 p : {Vec2(0, 0), Vec2(1279.5f, 3), Vec2(-50, 800)})
        expectNear(box->localToScreen(box->screenToLocal(p)), p, "round trip");
    // Min edges belong to the rectangle, max edges to the neighbour.
    EXPECT_TRUE(box->contains({200, 100}));
    // Just inside both max edges at 360 and 180, which the next two checks show to be excluded.
    EXPECT_TRUE(box->contains({359.9f, 179.9f}));
    EXPECT_FALSE(box->contains({360, 150}));
    EXPECT_FALSE(box->contains({250, 180}));
    EXPECT_FALSE(box->contains({199.9f, 150}));
    // A rectangle squeezed to nothing holds no point.
    UIRect* none = rectUnder(canvasObject, c, c, c, {0, 0}, {-10, 20});
    // With both anchors at one point, a sizeDelta of -10 is a negative width, so the max edge lies
    // left of the min edge and even the pivot is refused.
    EXPECT_FALSE(none->contains(none->pivotPosition()));
}

// FitScreen takes the upright reference when the screen is higher than wide and one is given, and
// the landscape reference otherwise. The same switch picks a rectangle's `upright` fields, each
// one replacing its landscape counterpart only if it was set.
TEST_F(UiLayoutTest, UprightScreensUseTheUprightReferenceAndPlacements) {
    canvas->scaleMode = CanvasScaleMode::FitScreen;
    struct Case {
        int w, h;
        Vec2 upright;
        float scale;
    };
    // The smaller ratio wins against the chosen reference too. For 1536x2048 they are 1536/1080 =
    // 1.42 and 2048/1920 = 1.07, so the height decides. A reference of {0, 0} counts as none.
    const Case cases[] = {
        {800, 1280, {1080, 1920}, 2.0f / 3.0f},   // upright: the upright reference fits
        {1080, 2340, {1080, 1920}, 1.0f},         // a tall phone: the width decides
        {1536, 2048, {1080, 1920}, 2048.0f / 1920},  // an upright tablet: the height decides
        {1280, 720, {1080, 1920}, 2.0f / 3.0f},   // landscape keeps the landscape reference
        {1080, 1080, {1080, 1920}, 1080.0f / 1920},  // square is not upright
        {800, 1280, {0, 0}, 800.0f / 1920},       // no upright reference: the landscape one, fitted
    };
    for (const Case& c : cases) {
        input().setScreenSize(c.w, c.h);
        canvas->uprightReferenceResolution = c.upright;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    }
    // Given fields replace the landscape ones upright; the rest stay; landscape ignores them.
    canvas->uprightReferenceResolution = {1080, 1920};
    const Vec2 mid{0.5f, 0.5f};
    UIRect* box = rectUnder(canvasObject, mid, mid, mid, {-700, 0}, {300, 120});
    // The size is left unset here, so the landscape 300x120 still applies upright. At scale 2/3
    // the corner lands at 48 * 2/3 = 32 and the box measures 200x80.
    box->upright.anchorMin = box->upright.anchorMax = {0, 0};
    box->upright.pivot = {0, 0};
    box->upright.anchoredPosition = {48, 48};
    input().setScreenSize(800, 1280);
    expectNear(box->rect().min, {32, 32}, "upright corner");
    expectNear(box->rect().max, {232, 112}, "upright keeps the landscape size");
    expectNear(box->size(), {300, 120}, "size in reference pixels");
    input().setScreenSize(1920, 1080);
    // In landscape the centre is at 960 - 700 = 260, and half the width less gives 110; the
    // upright corner plays no part.
    expectNear(box->rect().min, {110, 480}, "landscape placement");
    // A child anchors in its parent's upright rectangle.
    UIRect* child = rectUnder(box->object(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {60, 60});
    input().setScreenSize(800, 1280);
    expectNear(child->rect().max, {232, 112}, "child of an upright placement");
    // The child has no upright values of its own, so it moved only because its parent did.
    EXPECT_FALSE(child->upright.any());
}

// A box with a fitMargin gets an extra shrink on top of the canvas scale when it and its margins
// are larger than the parent. Whatever is placed on it inherits the combined factor, so the
// contents keep their proportions.
TEST_F(UiLayoutTest, AFittedBoxShrinksWithWhatIsOnItUntilItFits) {
    canvas->scaleMode = CanvasScaleMode::FitScreen;
    canvas->uprightReferenceResolution = {1080, 1920};
    const Vec2 mid{0.5f, 0.5f};
    UIRect* box = rectUnder(canvasObject, mid, mid, mid, {0, 0}, {1340, 900});
    box->fitMargin = 48;
    UIRect* corner = rectUnder(box->object(), {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {120, 120});
    // Upright (1200 x 1920 reference pixels): 1340 + 2 x 48 is too wide, so 1104 / 1340 of it.
    input().setScreenSize(800, 1280);
    // The canvas scale is 2/3, so 800 screen pixels are 1200 reference pixels, and 1200 - 2 * 48 =
    // 1104 remain for the 1340 wide box. The height, 900 + 96 of 1920, fits and does not limit it.
    const float shrink = 1104.0f / 1340;
    // The parent rectangle goes in as screen pixels together with the scale, and only the extra
    // shrink comes back, not the combined factor.
    EXPECT_NEAR(box->fitShrink(UIRect::rectOf(canvasObject), canvas->scaleFactor()), shrink, 1e-4f);
    EXPECT_NEAR(box->scaleFactor(), canvas->scaleFactor() * shrink, 1e-4f);
    EXPECT_NEAR(corner->scaleFactor(), canvas->scaleFactor() * shrink, 1e-4f);
    // The shrunken width is 1104 * 2/3 = 736 screen pixels, centred on 400, so the left edge is at
    // 32: exactly the margin of 48 reference pixels.
    expectNear(box->rect().min, {32, 640 - 450 * shrink * 2 / 3}, "box inside the margin");
    expectNear(box->size(), {1340, 900}, "sizes stay in the box's own reference pixels");
    expectNear(corner->rect().max, box->rect().max - Vec2(24 * shrink * 2 / 3), "what is on it shrinks too");
    // Where it fits it keeps its size; a negative margin never shrinks.
    input().setScreenSize(1920, 1080);
    // 1340 + 96 is within 1920 and 900 + 96 within 1080, so no shrink applies and the canvas scale
    // of 1 stands.
    EXPECT_FLOAT_EQ(box->scaleFactor(), 1.0f);
    input().setScreenSize(800, 1280);
    // Fitting is now off: the box keeps 2/3 although it is about 893 pixels wide on a screen of
    // 800.
    box->fitMargin = -1;
    EXPECT_NEAR(box->scaleFactor(), 2.0f / 3, 1e-4f);
}

}  // namespace
}  // namespace vp

// The world's overlays laid out without a GPU: where a world canvas lands on a camera's picture
// (anchored over its object, scaled by distance within its bounds, left out behind the camera,
// past its range or off the picture), its entries kept out of the screen's list and the
// pointer; where an edge arrow stands for a target in every direction; the floor decal's shape;
// and decal triangles cut at the near plane.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/floor_decal.h"
#include "platform/ui/canvas.h"
#include "platform/ui/edge_pointer.h"
#include "platform/ui/image.h"
#include "platform/ui/world_canvas.h"
#include "platform/window/overlay_pass.h"
#include "platform/window/ui_draw_list.h"

namespace vp {
namespace {

// Lays out world panels, edge arrows and floor decals for a 1280 x 720 picture and compares the
// results with projections worked out by hand. The fixture supplies one camera, whose view and
// projection go into WorldCanvas::place(), buildWorldCanvasList() and appendDecalVertices(); the
// HUD's list is built without being handed a camera. Screen positions are in pixels with y growing
// upwards, and depths run from -1 at the near plane to 1 at the far plane. Engine, input and log
// switch are shared state, so SetUp() and TearDown() have to put them back around each test.
constexpr int kW = 1280, kH = 720;

class WorldOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        input().reset();
        input().setScreenSize(kW, kH);
        SceneObject* eye = engine().createObject("Main Camera");
        eye->tag = "MainCamera";
        camera_ = eye->addComponent<Camera>();
        // At the origin, 1.5 m up, looking along +Z.
        eye->transform().setPosition({0, 1.5f, 0});
    }
    // Turns the log back on as well, or later tests in the same process would stay silent.
    void TearDown() override {
        engine().reset();
        input().reset();
        log::setOutputEnabled(true);
    }
    Mat4 view() const { return camera_->viewMatrix(); }
    // The cast matters: dividing the two integers would give an aspect of 1 instead of 1.78.
    Mat4 projection() const { return camera_->projectionMatrix(static_cast<float>(kW) / kH); }

    // A 100 x 20 world panel at `at` (its anchor 2 m above) with a bar filling it.
    WorldCanvas* panel(Vec3 at) {
        SceneObject* o = engine().createObject("Unit");
        o->transform().setPosition(at);
        o->addComponent<Canvas>()->referenceResolution = {100, 20};
        WorldCanvas* w = o->addComponent<WorldCanvas>();
        w->offset = {0, 2, 0};
        SceneObject* bar = engine().createObject("Bar", o);
        // Stretching makes the bar's rectangle equal the panel's, so a test can compare the drawn
        // item with what place() returns.
        bar->addComponent<UIRect>()->stretchToParent();
        bar->addComponent<Image>()->color = Color{1, 0, 0, 1};
        return w;
    }

    // Belongs to the engine, not the fixture. An engine reset leaves it stale until SetUp()
    // assigns it again.
    Camera* camera_ = nullptr;
};

TEST_F(WorldOverlayTest, AWorldCanvasHangsOverItsObjectAndScalesWithDistanceWithinItsBounds) {
    WorldCanvas* w = panel({0, 0, 10});
    // Zero switches a bound off, leaving the pure perspective size to measure.
    w->minScreenScale = 0;
    w->maxScreenScale = 0;
    WorldCanvasPlacement near{}, far{};
    ASSERT_TRUE(w->place(view(), projection(), kW, kH, near));
    // The anchor (0, 2, 10) projects straight ahead and half a metre up.
    const float focal = 1.0f / std::tan(glm::radians(30.0f));
    EXPECT_NEAR(near.rect.centre().x, kW / 2.0f, 0.01f);
    // With a 60 degree field of view the focal factor is 1.732, so half a metre at 10 m is 0.5 x
    // 1.732 / 10 x 360 = 31.2 pixels above the middle, about y 391.
    EXPECT_NEAR(near.rect.centre().y, kH / 2.0f + 0.5f * focal / 10.0f * kH / 2.0f, 0.05f);
    // One reference pixel is 1 cm: 100 px span 1 m at 10 m.
    EXPECT_NEAR(near.rect.size().x, focal / 10.0f * kH / 2.0f, 0.05f);
    // The distance is measured along the view direction. A straight line from the eye to the
    // anchor, half a metre higher, would be 10.012 and fail this tolerance.
    EXPECT_NEAR(near.distance, 10.0f, 1e-4f);
    EXPECT_LT(near.depth, 1.0f);

    w->transform().setPosition({0, 0, 20});
    ASSERT_TRUE(w->place(view(), projection(), kW, kH, far));
    EXPECT_NEAR(far.scale, near.scale / 2.0f, 1e-4f) << "twice as far, half the size";

    // Bounds, against a 1080-pixel picture: far panels stay legible, near ones modest.
    struct Case { float z, minScale, maxScale, expected; };
    const float atTen = near.scale;
    // Unbounded, the scale at 10 m is about 0.62. A minimum of 2 becomes 2 x 720 / 1080 = 1.33 and
    // lifts it, a maximum of 0.1 becomes 0.067 and holds it down, and the last pair, 0.0067 to
    // 3.33, leaves it alone.
    for (const Case& c : {Case{10, 2.0f, 0, 2.0f * kH / 1080.0f}, Case{10, 0, 0.1f, 0.1f * kH / 1080.0f},
                          Case{10, 0.01f, 5.0f, atTen}}) {
        w->transform().setPosition({0, 0, c.z});
        w->minScreenScale = c.minScale;
        w->maxScreenScale = c.maxScale;
        WorldCanvasPlacement at{};
        ASSERT_TRUE(w->place(view(), projection(), kW, kH, at));
        EXPECT_NEAR(at.scale, c.expected, 1e-4f) << "min " << c.minScale << " max " << c.maxScale;
    }
}

TEST_F(WorldOverlayTest, AWorldCanvasIsLeftOutWhereItCannotBeSeen) {
    struct Case { const char* what; Vec3 at; float maxDistance; bool placed; };
    // A maxDistance of 0 means no limit, which leaves the far plane to reject the panel at 2000.
    // At 10 m the picture's right edge lies at x = 10 x 1.778 / 1.732 = 10.26, so the metre-wide
    // panel at 9.8 spans 9.3 to 10.3 and just crosses it, while the one at 80 is wholly outside.
    for (const Case& c : {Case{"ahead", {0, 0, 10}, 40, true},
                          Case{"behind the camera", {0, 0, -10}, 40, false},
                          Case{"beyond its range", {0, 0, 50}, 40, false},
                          Case{"at any range", {0, 0, 50}, 0, true},
                          Case{"past the far plane", {0, 0, 2000}, 0, false},
                          Case{"wholly off the picture's side", {80, 0, 10}, 40, false},
                          Case{"half off the picture's side", {9.8f, 0, 10}, 40, true}}) {
        engine().reset();
        // The reset took the camera away too, so the fixture's set-up runs again to make a new one
        // and point camera_ at it before view() and projection() are used.
        SetUp();
        WorldCanvas* w = panel(c.at);
        w->maxDistance = c.maxDistance;
        WorldCanvasPlacement at{};
        EXPECT_EQ(w->place(view(), projection(), kW, kH, at), c.placed) << c.what;
    }
}

TEST_F(WorldOverlayTest, WorldCanvasEntriesDrawOnlyInTheWorldFarthestFirstAndNeverTakeThePointer) {
    WorldCanvas* nearPanel = panel({0, 0, 5});
    WorldCanvas* farPanel = panel({0, 0, 15});
    farPanel->object()->name = "Far";
    SceneObject* hud = engine().createObject("Hud");
    hud->addComponent<Canvas>();
    SceneObject* button = engine().createObject("Button", hud);
    button->addComponent<UIRect>();
    button->addComponent<Image>()->color = Color{0, 1, 0, 1};
    engine().frame(0.016);

    std::vector<window::UiDrawItem> screen = window::buildUiDrawList();
    ASSERT_EQ(screen.size(), 1u) << "the screen's list holds the HUD's button alone";
    EXPECT_EQ(screen[0].colour.g, 1.0f);

    std::vector<window::UiDrawItem> world;
    window::buildWorldCanvasList(view(), projection(), kW, kH, kAllLayers, world);
    ASSERT_EQ(world.size(), 2u);
    EXPECT_LT(world[0].rect.size().x, world[1].rect.size().x) << "the far panel first, the near one over it";
    EXPECT_GT(world[0].depth, world[1].depth);
    // The bar fills its panel's placed rectangle.
    WorldCanvasPlacement at{};
    ASSERT_TRUE(nearPanel->place(view(), projection(), kW, kH, at));
    // Exact equality is meant: the list and place() must reach the same rectangle from the same
    // matrices.
    EXPECT_EQ(world[1].rect, at.rect);

    // A camera that leaves out the far panel's layer draws the near one alone.
    farPanel->object()->layer = kLayerMapMarker;
    // The vector still holds the two items of the previous call, so a size of 1 also shows that
    // this function replaces its contents. The layer was changed on the canvas's object alone, yet
    // the bar below it goes too: the canvas's layer decides for its entries.
    window::buildWorldCanvasList(view(), projection(), kW, kH, ~layerBit(kLayerMapMarker), world);
    ASSERT_EQ(world.size(), 1u);
    EXPECT_EQ(world[0].rect, at.rect);

    Image* bar = nearPanel->object()->transform().children()[0]->object()->getComponent<Image>();
    EXPECT_FALSE(bar->takesPointer()) << "a world panel only shows";
    EXPECT_TRUE(button->getComponent<Image>()->takesPointer());
    // Switched off, the world canvas is an ordinary screen canvas again.
    nearPanel->setEnabled(false);
    // No frame runs between the switch and this check, so the answer has to come from the world
    // canvas's present state.
    EXPECT_TRUE(bar->takesPointer());
}

TEST_F(WorldOverlayTest, AnEdgeArrowHidesWhileItsTargetIsInViewAndOtherwiseStandsOnTheEdgePointingAtIt) {
    const Vec2 screen{kW, kH};
    constexpr float kMargin = 100, kInset = 40;
    constexpr float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* what;
        Vec4 clip;
        bool shown;
        Vec2 centre;
        float angle;
    };
    // Clip positions are divided by w and compared with the inset in pixels. An x of 0.9 lands at
    // 1216, inside the limit of 1240, whereas 0.95 lands at 1248 and brings up the arrow, which
    // then stands at the wider margin, x 1180. For the top-right case the direction (640, 360) is
    // shortened until y reaches 260, giving x = 640 + 462 = 1102 and an angle of about 29 degrees.
    // Angles run anticlockwise from the right.
    const Case cases[] = {
        {"in the middle", {0, 0, 0.5f, 1}, false, {}, 0},
        {"inside the inset", {0.9f, -0.85f, 0.5f, 1}, false, {}, 0},
        {"within the inset of the right edge", {0.95f, 0, 0.5f, 1}, true, {kW - kMargin, kH / 2.0f}, 0},
        {"off the right", {3, 0, 0.5f, 1}, true, {kW - kMargin, kH / 2.0f}, 0},
        {"off the top", {0, 2, 0.5f, 1}, true, {kW / 2.0f, kH - kMargin}, pi / 2},
        {"off the left", {-4, 0, 0.5f, 1}, true, {kMargin, kH / 2.0f}, pi},
        {"off the bottom, far away", {0, -40, 0.5f, 2}, true, {kW / 2.0f, kMargin}, -pi / 2},
        // Up and right at 45 degrees of the screen's own shape: the top edge is reached first.
        {"off the top-right", {2, 2, 0.5f, 1}, true, {kW / 2.0f + (kH / 2.0f - kMargin) * (kW / 2.0f) / (kH / 2.0f), kH - kMargin},
         std::atan2(kH / 2.0f, kW / 2.0f)},
        {"behind, to the right (mirrored: turn right)", {-0.2f, 0, 0.5f, -1}, true, {kW - kMargin, kH / 2.0f}, 0},
        {"straight behind", {0, 0, 0.5f, -1}, true, {kW / 2.0f, kMargin}, -pi / 2},
    };
    for (const Case& c : cases) {
        const EdgePlacement at = EdgePointer::place(c.clip, screen, kMargin, kInset);
        EXPECT_EQ(at.shown, c.shown) << c.what;
        // A hidden arrow has no position worth comparing, and a wrong shown flag has been reported
        // already.
        if (!c.shown || !at.shown) continue;
        EXPECT_NEAR(at.centre.x, c.centre.x, 0.5f) << c.what;
        EXPECT_NEAR(at.centre.y, c.centre.y, 0.5f) << c.what;
        EXPECT_NEAR(at.angle, c.angle, 1e-3f) << c.what;
        EXPECT_GE(at.centre.x, kMargin - 0.5f) << c.what;
        EXPECT_LE(at.centre.x, kW - kMargin + 0.5f) << c.what;
    }
}

TEST_F(WorldOverlayTest, TheHudsEdgeArrowFollowsTheMainCamerasView) {
    SceneObject* hud = engine().createObject("Hud");
    hud->addComponent<Canvas>();
    SceneObject* arrowObject = engine().createObject("Arrow", hud);
    arrowObject->addComponent<UIRect>()->sizeDelta = {80, 80};
    EdgePointer* arrow = arrowObject->addComponent<EdgePointer>();
    arrow->color = Color{1, 0.5f, 0, 1};
    SceneObject* goal = engine().createObject("Goal");
    engine().frame(0.016);
    // Builds the list anew at each call, so moving or switching off the goal shows up without
    // another engine frame.
    auto arrows = [] {
        std::vector<window::UiDrawItem> out;
        for (const window::UiDrawItem& item : window::buildUiDrawList())
            if (item.shape == window::UiShape::Arrow) out.push_back(item);
        return out;
    };
    EXPECT_TRUE(arrows().empty()) << "no target, no arrow";
    arrow->target = goal;
    goal->transform().setPosition({0, 1.5f, 10});
    EXPECT_TRUE(arrows().empty()) << "the goal is in view";
    // One metre ahead the view reaches only about 1.03 m to each side, so 30 m to the left is far
    // outside while still in front of the camera.
    goal->transform().setPosition({-30, 1.5f, 1});
    auto shown = arrows();
    ASSERT_EQ(shown.size(), 1u);
    // The arrow's margin and size are in the canvas's own units and need its scale factor to
    // become pixels.
    const float scale = hud->getComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(shown[0].rect.centre().x, arrow->margin * scale, 0.5f) << "on the left edge";
    EXPECT_NEAR(shown[0].rect.size().x, 80 * scale, 0.01f) << "its rectangle's size";
    // Left is both pi and -pi, and the goal is level with the camera, so rounding may pick either
    // sign.
    EXPECT_NEAR(std::abs(shown[0].rotation), std::numbers::pi_v<float>, 0.05f) << "pointing left";
    goal->setActive(false);
    EXPECT_TRUE(arrows().empty()) << "a goal that is gone hides it";
}

TEST_F(WorldOverlayTest, AFloorDecalIsASectorAlongItsHeadingADiscOrARing) {
    SceneObject* o = engine().createObject("Guard");
    o->transform().setPosition({2, 0, 3});
    o->transform().setRotation(eulerToQuat({0, 90, 0}));  // facing +X
    FloorDecal* d = o->addComponent<FloorDecal>();
    d->radius = 5;
    d->angle = 60;
    // Counted for a full circle: a sector takes its share, here 36 x 60 / 360 = 6 triangles of
    // three vertices.
    d->segments = 36;
    std::vector<Vec3> tris;
    d->appendTriangles(tris);
    ASSERT_EQ(tris.size(), 6u * 3u) << "60 degrees of a 36-segment disc";
    // Both angles start outside the range of atan2, so the first vertex replaces them.
    float minAngle = 10, maxAngle = -10, area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        EXPECT_EQ(tris[i], Vec3(2, d->lift, 3)) << "a sector fans from the feet";
        for (size_t k = 1; k < 3; ++k) {
            const Vec3 r = tris[i + k] - tris[i];
            EXPECT_NEAR(glm::length(r), 5.0f, 1e-4f);
            EXPECT_NEAR(r.y, 0.0f, 1e-6f) << "flat on the floor";
            const float a = std::atan2(-r.z, r.x);  // from +X, towards -Z on its left
            minAngle = std::min(minAngle, a);
            maxAngle = std::max(maxAngle, a);
        }
        area += glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) / 2;
    }
    EXPECT_NEAR(glm::degrees(minAngle), -30.0f, 0.01f);
    EXPECT_NEAR(glm::degrees(maxAngle), 30.0f, 0.01f) << "centred on the heading";
    // The true sector is 13.09 and six flat-edged triangles cover 6 x 12.5 x sin(10 degrees) =
    // 13.02, hence the tolerance. Gaps or overlaps between triangles would show up here.
    EXPECT_NEAR(area, 25.0f * std::numbers::pi_v<float> / 6.0f, 0.3f);

    struct Case { float radius, inner, angle; size_t triangles; };
    // A ring needs two triangles per segment, 72 for the full turn, and angles beyond 360 are held
    // to one turn. An inner radius equal to the outer one, a zero radius or a zero angle yields
    // nothing. One degree is less than a segment but still gets two triangles.
    for (const Case& c : {Case{5, 0, 360, 36}, Case{5, 4, 360, 72}, Case{5, 0, 720, 36}, Case{5, 5, 90, 0},
                          Case{0, 0, 90, 0}, Case{5, 0, 0, 0}, Case{5, 0, 1, 2}}) {
        d->radius = c.radius;
        d->innerRadius = c.inner;
        d->angle = c.angle;
        tris.clear();
        d->appendTriangles(tris);
        EXPECT_EQ(tris.size(), c.triangles * 3) << c.radius << " " << c.inner << " " << c.angle;
        EXPECT_EQ(d->isVisible(), c.triangles > 0);
    }
}

TEST_F(WorldOverlayTest, DecalTrianglesAreCutAtTheNearPlane) {
    // The view applies first, then the projection. Vertices are handed over in world space.
    const Mat4 vp = projection() * view();
    std::vector<window::UiVertex> out;
    // Wholly ahead: one triangle as it is.
    window::appendDecalVertices({{-1, 0, 5}, {1, 0, 5}, {0, 0, 8}}, vp, kW, kH, Color{1, 0, 0, 0.5f}, out);
    ASSERT_EQ(out.size(), 3u);
    // The aspect cancels out, which is why the height scales x: 640 - 1.732 / 5 x 360 = 515.3.
    EXPECT_NEAR(out[0].x, kW / 2.0f - (1.0f / std::tan(glm::radians(30.0f))) / 5.0f * kH / 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(out[0].a, 0.5f);
    // Wholly behind: nothing.
    out.clear();
    window::appendDecalVertices({{-1, 0, -5}, {1, 0, -5}, {0, 0, -8}}, vp, kW, kH, Color{}, out);
    EXPECT_TRUE(out.empty());
    // Reaching behind the camera: cut into a quad (two triangles) ending at the near plane.
    out.clear();
    window::appendDecalVertices({{-1, 0, -5}, {1, 0, -5}, {0, 0, 8}}, vp, kW, kH, Color{}, out);
    ASSERT_EQ(out.size(), 3u) << "the tip ahead stays; a single vertex ahead leaves a triangle";
    out.clear();
    // Two corners ahead and one behind leave four corners after the cut, hence two triangles and
    // six vertices.
    window::appendDecalVertices({{-1, 0, 5}, {1, 0, 5}, {0, 0, -8}}, vp, kW, kH, Color{}, out);
    ASSERT_EQ(out.size(), 6u);
    // Corners made by the cut lie on the near plane at depth -1, so the lower bound needs some
    // slack. Cutting has to come before the division by w: a corner level with the eye has a w of
    // 0 and would give no finite position.
    for (const window::UiVertex& v : out) {
        EXPECT_GE(v.depth, -1.0f - 1e-4f);
        EXPECT_LT(v.depth, 1.0f);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

}  // namespace
}  // namespace vp

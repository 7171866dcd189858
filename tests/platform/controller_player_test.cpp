// The prisoner's body and the cameras: placing it (by placeAt or by setting the transform) moves
// the body and snaps the follow camera; it falls to the ground; death and revival each raise
// their event once and stand it up again; the follow camera keeps out of walls and turns only
// for drags that start off the UI; the minimap camera keeps its offset.
#include <gtest/gtest.h>

#include "controller_test_support.h"
#include "platform/controller/follow_target.h"
#include "platform/controller/melee_manager.h"
#include "platform/controller/outfit.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"

namespace {

using namespace vp;

class ControllerPlayerTest : public vptest::ControllerTest {};

TEST_F(ControllerPlayerTest, PlacingThePrisonerMovesTheBodyAndSnapsTheCamera) {
    level();
    ThirdPersonPlayer* p = player({0, 0, 0});
    FollowCamera* cam = camera();
    ASSERT_TRUE(p && cam);
    run(0.3);
    auto behind = [&](float yaw) {
        Vec3 pivot = posOf(p) + Vec3(0, cam->height, 0);
        Vec3 back = -(eulerToQuat({cam->pitch, yaw, 0}) * Vec3(0, 0, 1));
        return glm::length(posOf(cam) - (pivot + back * cam->distance));
    };
    EXPECT_LT(behind(0), 1e-3f);

    // placeAt: there at once, facing the given way, the camera behind it in the same call.
    p->placeAt({12, 0, -6}, {0, 90, 0});
    EXPECT_LT(flatDistance(posOf(p), {12, 0, -6}), 1e-4f);
    EXPECT_NEAR(cam->yaw, 90, 1e-3f);
    EXPECT_LT(behind(90), 1e-3f);
    // The body is really there: a wall just ahead stops a walk into it.
    box("Wall", {14, 1.5f, -6}, {1, 3, 6});
    line("stick 0 1");
    run(1.0);
    line("stick 0 0");
    EXPECT_LT(posOf(p).x, 13.5f - 0.34f);
    EXPECT_GT(posOf(p).x, 13.0f);

    // A level manager setting the transform itself: the camera snaps behind on the next frame.
    p->transform().setPosition({-10, 0, 10});
    p->transform().setRotation(eulerToQuat({0, 180, 0}));
    run(1.0 / 60);
    EXPECT_NEAR(deltaAngle(cam->yaw, 180), 0, 1e-3f);
    EXPECT_LT(behind(180), 1e-3f);
}

TEST_F(ControllerPlayerTest, FallsToTheGroundAndTellsTheAnimator) {
    level();
    ThirdPersonPlayer* p = player({0, 3, 0});
    ASSERT_NE(p, nullptr);
    run(2.0 / 60);
    EXPECT_FALSE(p->animator()->getBool("Grounded"));
    run(1.5);
    EXPECT_NEAR(posOf(p).y, 0.0f, 0.03f);
    EXPECT_TRUE(p->animator()->getBool("Grounded"));
}

TEST_F(ControllerPlayerTest, DeathAndRevivalRaiseTheirEventsOnceAndStandItUp) {
    level();
    ThirdPersonPlayer* p = player();
    ASSERT_NE(p, nullptr);
    int deaths = 0, revivals = 0;
    p->onDeath.addListener([&] { ++deaths; });
    p->onRevive.addListener([&] { ++revivals; });
    run(0.2);
    EXPECT_FLOAT_EQ(p->health(), 100);
    p->takeDamage(30);
    EXPECT_FLOAT_EQ(p->health(), 70);
    EXPECT_FALSE(p->isDead());
    p->takeDamage(500);
    p->takeDamage(5);
    p->setHealth(0);
    EXPECT_FLOAT_EQ(p->health(), 0);
    EXPECT_TRUE(p->isDead());
    EXPECT_EQ(deaths, 1);
    run(0.5);
    Animator* a = p->animator();
    EXPECT_EQ(a->currentStateName(), "Death");
    // Dead: the stick and the attack buttons do nothing.
    Vec3 at = posOf(p);
    line("stick 0 1");
    p->attack();
    run(0.5);
    EXPECT_LT(flatDistance(posOf(p), at), 1e-4f);
    EXPECT_EQ(a->currentStateName(), "Death");
    line("stick 0 0");

    p->addHealth(50);
    EXPECT_FALSE(p->isDead());
    EXPECT_FLOAT_EQ(p->health(), 50);
    EXPECT_EQ(revivals, 1);
    p->addHealth(10);
    EXPECT_EQ(revivals, 1) << "only a rise from 0 revives";
    run(1.0 / 60 * 2);
    EXPECT_EQ(a->currentStateName(), "StandUp");
    run(3.0);
    EXPECT_EQ(a->currentStateName(), "Idle");
    line("stick 0 1");
    run(0.5);
    EXPECT_GT(flatDistance(posOf(p), at), 1.0f) << "plays on";
    // A second death is a new one.
    p->setHealth(-3);
    EXPECT_EQ(deaths, 2);
    EXPECT_FLOAT_EQ(p->health(), 0);
}

TEST_F(ControllerPlayerTest, SpecialMoveStrikesAheadThenBurstsAroundAndNothingWhileDead) {
    level();
    ThirdPersonPlayer* p = player({0, 0, 0});
    GuardAI* front = guard({0, 0, 1.1f});
    GuardAI* behind = guard({0, 0, -1.5f});
    GuardAI* far = guard({0, 0, -6});
    ASSERT_TRUE(p && front && behind && far);
    for (GuardAI* g : {front, behind, far}) g->setEnabled(false);
    MeleeManager* m = p->object()->getComponent<MeleeManager>();
    ASSERT_NE(m, nullptr);
    run(0.1);
    p->specialAttack();
    int index = p->animator()->getInteger("AttackIndex");
    EXPECT_TRUE(index >= 0 && index <= 2) << index;
    run(2.0);
    // The blow in front at tier 3, the closing burst at tier 1 on the one it missed.
    EXPECT_FLOAT_EQ(front->health(), front->maxHealth - 3 * m->fistDamage);
    EXPECT_FLOAT_EQ(behind->health(), behind->maxHealth - m->fistDamage);
    EXPECT_FLOAT_EQ(far->health(), far->maxHealth);
    EXPECT_FALSE(log::contains("no receiver")) << "Energy, Attack and Effect all have a receiver";
    // Dead, the button does nothing; killed mid-move, the move's events hit nobody.
    p->setHealth(0);
    p->specialAttack();
    run(2.0);
    p->setHealth(100);
    run(3.0);
    float h = front->health();
    p->specialAttack();
    run(0.3);
    p->setHealth(0);
    run(2.0);
    EXPECT_FLOAT_EQ(front->health(), h);
}

TEST_F(ControllerPlayerTest, ADownedCharacterStaysDownThroughAnAnimatorRebind) {
    level();
    ThirdPersonPlayer* p = player({0, 0, -5});
    GuardAI* g = guard({0, 0, 5});
    ASSERT_TRUE(p && g);
    run(0.2);
    p->setHealth(0);
    g->takeHit(g->maxHealth);
    run(1.0);
    for (Animator* a : {p->animator(), g->object()->getComponent<Animator>()}) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->currentStateName(), "Death");
        a->rebind();
        run(0.5);
        EXPECT_EQ(a->currentStateName(), "Death") << a->object()->name;
    }
    // And the prisoner's moves still work on the rebound animator once it is up again.
    p->setHealth(100);
    run(3.0);
    p->specialAttack();
    run(1.0 / 60 * 2);
    EXPECT_EQ(p->animator()->currentStateName().rfind("Special", 0), 0u) << p->animator()->currentStateName();
}

TEST_F(ControllerPlayerTest, OutfitSwapsTheClothesMaterialOnlyAndAccessoriesSitInTheirSlots) {
    ThirdPersonPlayer* p = player();
    GuardAI* g = guard({3, 0, 0});
    ASSERT_TRUE(p && g);
    Outfit* o = p->object()->getComponent<Outfit>();
    ASSERT_NE(o, nullptr);
    auto wears = [&](const Material* m, Color c) {
        int clothes = 0;
        for (MeshRenderer* r : p->object()->getComponentsInChildren<MeshRenderer>(true)) {
            bool cloth = r->object()->name.ends_with("Outfit");
            clothes += cloth;
            if (cloth) {
                EXPECT_EQ(r->sharedMaterial.get(), m) << r->object()->name;
                if (!m) {
                    EXPECT_EQ(r->material.color, c) << r->object()->name;
                }
            } else {
                EXPECT_EQ(r->sharedMaterial.get(), nullptr) << r->object()->name << " is skin, not clothes";
                EXPECT_NE(r->material.color, c) << r->object()->name;
            }
        }
        EXPECT_EQ(clothes, static_cast<int>(o->renderers().size()));
        EXPECT_GT(clothes, 10);
    };
    // The prisoner starts in the template's prison-orange material.
    ASSERT_NE(o->material.get(), nullptr);
    wears(o->material.get(), o->color);
    Material striped;
    striped.color = Color{1, 1, 1, 1};
    o->setMaterial(&striped);
    wears(&striped, o->color);
    o->setMaterial(nullptr);
    o->setColor(Color{0.1f, 0.6f, 0.2f, 1});
    wears(nullptr, Color{0.1f, 0.6f, 0.2f, 1});
    // The guard's cap is worn on its head.
    Transform* cap = g->transform().find("Hips/Spine/Chest/Neck/Head/HeadAccessory/Cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(g->transform().find("Cap"), nullptr);
}

TEST_F(ControllerPlayerTest, FollowCameraKeepsOutOfWalls) {
    level();
    ThirdPersonPlayer* p = player({0, 0, 0});
    FollowCamera* cam = camera();
    ASSERT_TRUE(p && cam);
    run(0.3);
    EXPECT_FLOAT_EQ(cam->currentDistance(), cam->distance);
    // A wall 2 m behind the prisoner, and a thin post right behind its head.
    box("WallBehind", {0, 2, -2.5f}, {8, 4, 1});
    run(1.0 / 60);
    EXPECT_LT(cam->currentDistance(), 2.2f);
    EXPECT_TRUE(Physics::overlapSphere(posOf(cam), cam->collisionRadius * 0.99f, cam->obstacleMask, false).empty());
    EXPECT_LT(posOf(cam).z, 0.0f) << "still behind the prisoner";
    engine().destroyImmediate(engine().find("Level/WallBehind"));
    run(1.0 / 60);
    EXPECT_FLOAT_EQ(cam->currentDistance(), cam->distance);
}

TEST_F(ControllerPlayerTest, CameraTurnsOnlyForDragsThatStartOffTheUi) {
    level();
    ThirdPersonPlayer* p = player();
    FollowCamera* cam = camera();
    MovementJoystick* j = joystick();
    // A HUD button on the right of the screen.
    SceneObject* button = engine().createObject("Button", j->object()->transform().parent()->object());
    UIRect* r = button->addComponent<UIRect>();
    r->anchorMin = r->anchorMax = {1, 0.5f};
    r->sizeDelta = {200, 200};
    r->anchoredPosition = {-200, 0};
    button->addComponent<Image>();
    ASSERT_TRUE(p && cam && j);
    run(0.2);
    auto drag = [&](Vec2 from, float dx) {
        input().touchBegin(7, from);
        run(1.0 / 60);
        for (int i = 1; i <= 5; ++i) {
            input().touchMove(7, from + Vec2(dx * i / 5, 0));
            run(1.0 / 60);
        }
        input().touchEnd(7, from + Vec2(dx, 0));
        run(2.0 / 60);
    };
    float yaw = cam->yaw;
    drag({640, 400}, 100);  // the 3D view
    EXPECT_NEAR(cam->yaw, yaw + 100 * cam->dragSpeed, 1e-3f);
    yaw = cam->yaw;
    drag(eventSystem().centreOf(button), -100);
    drag(eventSystem().centreOf(j->object()), 100);
    EXPECT_FLOAT_EQ(cam->yaw, yaw) << "drags that start on the UI leave the view alone";
}

TEST_F(ControllerPlayerTest, MinimapCameraKeepsItsOffsetOverThePrisoner) {
    level();
    ThirdPersonPlayer* p = player({3, 0, 4});
    SceneObject* tpl = resources().loadTemplate("MinimapCamera");
    ASSERT_TRUE(p && tpl);
    SceneObject* map = engine().instantiate(*tpl);
    FollowTarget* f = map->getComponent<FollowTarget>();
    ASSERT_NE(f, nullptr);
    run(0.1);
    EXPECT_LT(glm::length(map->transform().position() - (posOf(p) + f->offset)), 1e-4f);
    p->placeAt({-8, 0, 2}, {0, 0, 0});
    run(1.0 / 60);
    EXPECT_LT(glm::length(map->transform().position() - (posOf(p) + f->offset)), 1e-4f);
    EXPECT_LT(glm::length(map->transform().forward() - Vec3(0, -1, 0)), 1e-4f) << "looks straight down";
}

}  // namespace

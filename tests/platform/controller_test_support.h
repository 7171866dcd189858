// Shared pieces of the third-person controller suites: a fixture running the game's own frame
// systems (input through the driver, UI events, physics, animators) over the real content
// folder, and builders for small arenas: a floor, walls, doors, the prisoner, guards, the
// companion, the follow camera and the on-screen stick.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "platform/animation/animator.h"
#include "platform/controller/companion_ai.h"
#include "platform/controller/follow_camera.h"
#include "platform/controller/guard_ai.h"
#include "platform/controller/movement_joystick.h"
#include "platform/controller/nav_grid.h"
#include "platform/controller/third_person_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace vptest {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasOutput_ = vp::log::outputEnabled();
        vp::log::setOutputEnabled(false);
        vp::engine().reset();
        vp::engine().setTimeScale(1);
        vp::Physics::resetSettings();
        vp::input().reset();
        vp::eventSystem().reset();
        oldContent_ = vp::resources().contentDir();
        vp::resources().clear();
        vp::resources().setContentDir(VORTHANE_FIXTURES_DIR "/../../content");
        vp::installFrameSystems(driver);
        vp::log::clearRecord();
    }
    void TearDown() override {
        vp::removeFrameSystems();
        vp::engine().reset();
        vp::input().reset();
        vp::eventSystem().reset();
        vp::resources().clear();
        vp::resources().setContentDir(oldContent_);
        vp::log::setOutputEnabled(wasOutput_);
    }

    // Empties the world and starts again (between the rows of a table).
    void freshWorld() {
        TearDown();
        SetUp();
        level_ = nullptr;
    }
    // Runs frames of 1/60 s for `seconds` of game time.
    void run(double seconds) { driver.runFrames(static_cast<int64_t>(std::lround(seconds * 60))); }
    std::string line(const std::string& text) { return driver.runLine(text, 1); }

    // The level root: a 40 x 40 m NavGrid over a floor.
    vp::SceneObject* level(vp::Vec2 size = {40, 40}) {
        if (level_) return level_;
        level_ = vp::engine().createObject("Level");
        vp::NavGrid* g = level_->addComponent<vp::NavGrid>();
        g->size = size;
        box("Floor", {0, -0.5f, 0}, {size.x, 1, size.y});
        return level_;
    }
    vp::NavGrid* grid() { return level()->getComponent<vp::NavGrid>(); }
    // A solid box under the level.
    vp::SceneObject* box(const char* name, vp::Vec3 center, vp::Vec3 size) {
        vp::SceneObject* o = vp::engine().createObject(name, level());
        o->transform().setPosition(center);
        o->addComponent<vp::BoxCollider>()->size = size;
        return o;
    }
    // A sliding door (a box on a kinematic body) under the level.
    vp::SceneObject* door(const char* name, vp::Vec3 center, vp::Vec3 size) {
        vp::SceneObject* o = box(name, center, size);
        o->addComponent<vp::Rigidbody>()->isKinematic = true;
        return o;
    }
    // A copy of a content template at `pos`.
    vp::SceneObject* spawn(const char* name, vp::Vec3 pos, float yaw = 0, vp::SceneObject* parent = nullptr) {
        vp::SceneObject* tpl = vp::resources().loadTemplate(name);
        EXPECT_NE(tpl, nullptr) << name;
        if (!tpl) return nullptr;
        return vp::engine().instantiate(*tpl, pos, vp::eulerToQuat({0, yaw, 0}), parent);
    }
    vp::ThirdPersonPlayer* player(vp::Vec3 pos = {0, 0, 0}, float yaw = 0) {
        vp::SceneObject* o = spawn("Prisoner", pos, yaw);
        return o ? o->getComponent<vp::ThirdPersonPlayer>() : nullptr;
    }
    vp::GuardAI* guard(vp::Vec3 pos, vp::SceneObject* parent = nullptr) {
        vp::SceneObject* o = spawn("Guard", pos, 0, parent);
        return o ? o->getComponent<vp::GuardAI>() : nullptr;
    }
    vp::CompanionAI* companion(vp::Vec3 pos) {
        vp::SceneObject* o = spawn("Companion", pos);
        return o ? o->getComponent<vp::CompanionAI>() : nullptr;
    }
    vp::FollowCamera* camera() {
        vp::SceneObject* o = spawn("FollowCamera", {0, 0, 0});
        return o ? o->getComponent<vp::FollowCamera>() : nullptr;
    }
    // The on-screen stick on a canvas of its own (bottom-left of the screen).
    vp::MovementJoystick* joystick() {
        vp::SceneObject* canvas = vp::engine().createObject("Canvas");
        canvas->addComponent<vp::Canvas>();
        vp::SceneObject* tpl = vp::resources().loadTemplate("MovementJoystick");
        EXPECT_NE(tpl, nullptr);
        if (!tpl) return nullptr;
        return vp::engine().instantiate(*tpl, canvas)->getComponent<vp::MovementJoystick>();
    }
    // Horizontal distance.
    static float flatDistance(vp::Vec3 a, vp::Vec3 b) { return glm::length(vp::Vec2(a.x - b.x, a.z - b.z)); }
    static vp::Vec3 posOf(vp::Component* c) { return c->transform().position(); }

    vp::Driver driver;

private:
    vp::SceneObject* level_ = nullptr;
    std::string oldContent_;
    bool wasOutput_ = true;
};

}  // namespace vptest

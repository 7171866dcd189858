// Shared set-up of the tests on the game's own content: the real scene catalogue and templates,
// a 1280x720 screen, and clean singletons before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/services.h"

namespace vorthane::content_test {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        vp::log::setOutputEnabled(false);
        ASSERT_TRUE(vp::scenes().init(VORTHANE_CONTENT_DIR));
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    }
    void TearDown() override {
        clean();
        vp::log::setOutputEnabled(true);
    }
    // Engine, scenes, templates, store and services back to a fresh start, then cleanOwn().
    void clean() {
        vp::input().setScreenSize(1280, 720);
        vp::engine().reset();
        vp::scenes().reset();
        vp::resources().clear();
        vp::prefs().deleteAll();
        vp::sdk::resetAll();
        cleanOwn();
    }
    // The statics a test family sets on top of the engine's (none by default).
    virtual void cleanOwn() {}
};

}  // namespace vorthane::content_test

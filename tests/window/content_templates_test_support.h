// Shared set-up of the tests that build the game's own templates from content/: a clean engine
// and resource cache before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/scene/resources.h"

namespace vorthane {

class ContentTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        clean();
        vp::resources().setContentDir(VORTHANE_CONTENT_DIR);
    }
    void TearDown() override { clean(); }
    static void clean() {
        vp::engine().reset();
        vp::resources().clear();
    }
};

}  // namespace vorthane

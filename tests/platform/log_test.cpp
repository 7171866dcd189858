#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Log, TheRecordKeepsOnlyTheLatestLines) {
    vp::log::clearRecord();
    vp::log::setOutputEnabled(false);
    const size_t written = vp::log::kRecordedLines + 2500;
    for (size_t i = 0; i < written; ++i) vp::log::info("line " + std::to_string(i));
    vp::log::setOutputEnabled(true);
    ASSERT_EQ(vp::log::lines().size(), vp::log::kRecordedLines);
    EXPECT_EQ(vp::log::lines().front(), "line 2500");
    EXPECT_EQ(vp::log::lines().back(), "line " + std::to_string(written - 1));
    EXPECT_FALSE(vp::log::contains("line 2499"));
    vp::log::clearRecord();
}

}  // namespace

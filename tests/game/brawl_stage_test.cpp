// The test stage: the prisoner against a wave of three, by input alone.
#include "brawl/enemy/enemy_ai_nc.h"
#include "brawl/player/player_movement_nc.h"
#include "brawl_test_support.h"

namespace vorthane::brawl_test {
namespace {

class BrawlStage : public BrawlTest {};

TEST_F(BrawlStage, LoadsFromTheInstalledContentWithoutErrors) {
    ASSERT_NE(openStage(), nullptr);
    frames(30);
    for (const auto& l : vp::log::lines()) ADD_FAILURE() << l;
    EXPECT_EQ(EnemyManagerNC::enemyList.size(), 3u);
}

}  // namespace
}  // namespace vorthane::brawl_test

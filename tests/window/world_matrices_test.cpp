// The window's per-frame world matrices: the same as each transform's own, through deep
// parent chains and past the table's growth, and fresh again after a clear.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/window/world_matrices.h"

namespace vp {
namespace {

class WindowWorldMatricesTest : public ::testing::Test {
protected:
    void SetUp() override { engine().reset(); }
    void TearDown() override { engine().reset(); }
};

void expectSame(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(a[c][r], b[c][r]) << "column " << c << " row " << r;
}

TEST_F(WindowWorldMatricesTest, MatchTheTransformsOwnThroughDeepChainsAndTableGrowth) {
    // Chains of 40 below each of 20 roots: 820 transforms, asked leaf first so every lookup
    // fills its parents while the table grows under it.
    std::vector<SceneObject*> leaves;
    for (int root = 0; root < 20; ++root) {
        SceneObject* at = engine().createObject("Root");
        at->transform().setLocalPosition({static_cast<float>(root), 1, -2});
        for (int depth = 0; depth < 40; ++depth) {
            at = engine().createObject("Part", at);
            at->transform().setLocalPosition({0.1f * depth, 0.5f, 0.25f});
            at->transform().setLocalEulerAngles({3.0f * depth, 7.0f, -5.0f});
            at->transform().setLocalScale({1.01f, 0.99f, 1.0f});
        }
        leaves.push_back(at);
    }
    window::WorldMatrices worlds;
    for (SceneObject* leaf : leaves) expectSame(worlds.of(leaf->transform()), leaf->transform().localToWorldMatrix());
    // Asked again: the stored ones, parents included.
    for (SceneObject* leaf : leaves) {
        const Transform* parent = leaf->transform().parent();
        expectSame(worlds.of(*parent), parent->localToWorldMatrix());
    }
}

TEST_F(WindowWorldMatricesTest, AClearForgetsMatricesOfTransformsThatMovedSince) {
    SceneObject* root = engine().createObject("Root");
    SceneObject* child = engine().createObject("Child", root);
    child->transform().setLocalPosition({1, 0, 0});
    window::WorldMatrices worlds;
    worlds.of(child->transform());
    root->transform().setLocalPosition({0, 5, 0});
    worlds.clear();
    expectSame(worlds.of(child->transform()), child->transform().localToWorldMatrix());
    EXPECT_EQ(worlds.of(child->transform())[3][1], 5.0f);
}

}  // namespace
}  // namespace vp

// What the front end draws from: fill amounts, sprites by name, colours through tints and groups.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace vp {
namespace {

// Checks the values an Image hands to drawing: its clamped fill amount, its named sprite and its
// final colour. Every test works on one Image under a canvas, built fresh in SetUp. The resource
// store is shared by the whole process, so SetUp remembers its content directory and empties it,
// and TearDown empties it again before putting the directory back.
class UiGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setOutputEnabled(false);
        engine().reset();
        savedContent = resources().contentDir();
        resources().clear();
        canvas = engine().createObject("Canvas");
        canvas->addComponent<Canvas>();
        image = engine().createObject("Bar", canvas)->addComponent<Image>();
    }
    void TearDown() override {
        engine().reset();
        resources().clear();
        resources().setContentDir(savedContent);
        log::setOutputEnabled(true);
    }

    std::string savedContent;
    SceneObject* canvas = nullptr;
    Image* image = nullptr;
};

TEST_F(UiGraphicsTest, FillAmountStaysBetweenZeroAndOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs of value written and value expected. NaN needs its own case because every ordering
    // comparison with it is false, so a plain clamp can let it through.
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}, {nan, 0}};
    for (auto [set, want] : cases) {
        image->setFillAmount(set);
        EXPECT_FLOAT_EQ(image->fillAmount, want) << set;
        image->fillAmount = set;  // written straight in: read back clamped
        EXPECT_FLOAT_EQ(image->fill(), want) << set;
    }
}

TEST_F(UiGraphicsTest, SpritesAreSharedByNameAndTakeTheirTextureFromAResource) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("vp_ui_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(dir / "resources" / "coin.json") << R"({"type": "Sprite", "fields": {"texturePath": "textures/coin.png"}})";
    resources().setContentDir(dir.string());

    image->setSprite("coin");
    ASSERT_NE(image->sprite.get(), nullptr);
    EXPECT_EQ(image->spriteName(), "coin");
    EXPECT_EQ(image->sprite->texturePath, "textures/coin.png");
    // Compares pointers: a second load of the name returns the very object the image holds.
    EXPECT_EQ(Sprite::load("coin"), image->sprite.get()) << "one sprite per name";
    EXPECT_EQ(Sprite::load("plain")->texturePath, "") << "no resource: a plain coloured sprite";
    image->setSprite("");
    EXPECT_EQ(image->spriteName(), "");
    // Forgetting the resources leaves no dangling sprite behind.
    image->setSprite("coin");
    resources().clear();
    EXPECT_EQ(image->sprite.get(), nullptr);
    fs::remove_all(dir);
}

TEST_F(UiGraphicsTest, DrawColourIsColourTimesTintWithTheGroupsAlpha) {
    image->color = Color{1.0f, 0.5f, 0.25f, 0.8f};
    image->setTint(Color{0.5f, 0.5f, 1.0f, 0.5f});
    canvas->addComponent<CanvasGroup>()->alpha = 0.5f;
    // Worked through: red 1.0 * 0.5 = 0.5, green 0.5 * 0.5 = 0.25, blue 0.25 * 1.0 = 0.25, and
    // alpha 0.8 * 0.5 * 0.5 = 0.2, where the last factor is the group's.
    Color c = image->drawColor();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    EXPECT_FLOAT_EQ(c.a, 0.2f);
    EXPECT_EQ(image->color, (Color{1.0f, 0.5f, 0.25f, 0.8f})) << "the tint never overwrites the colour";
}

}  // namespace
}  // namespace vp

// The atlas pages: a picture placed with an edge border filters at its edges as a texture of its
// own clamped to its edges would; a text's border stays clear so no neighbour bleeds into it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "platform/window/text_atlas.h"

namespace vp {
namespace {

using window::AtlasSpot;
using window::TextAtlas;

class WindowTextAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display";
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("atlas", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_ || !(context_ = SDL_GL_CreateContext(window_))) GTEST_SKIP() << "no GL 3.3 context";
    }
    void TearDown() override {
        atlas.release();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // The page's pixel at column `x`, row `y`.
    std::array<unsigned char, 4> pixel(GLuint page, int x, int y) {
        std::vector<unsigned char> all(static_cast<size_t>(TextAtlas::kPageSize) * TextAtlas::kPageSize * 4);
        glBindTexture(GL_TEXTURE_2D, page);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        const size_t at = (static_cast<size_t>(y) * TextAtlas::kPageSize + x) * 4;
        return {all[at], all[at + 1], all[at + 2], all[at + 3]};
    }
    // The picture's top-left pixel on its page.
    static std::pair<int, int> origin(const AtlasSpot& s) {
        return {static_cast<int>(s.u0 * TextAtlas::kPageSize + 0.5f), static_cast<int>(s.v0 * TextAtlas::kPageSize + 0.5f)};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    TextAtlas atlas;
};

TEST_F(WindowTextAtlasTest, PicturesRepeatTheirEdgesIntoTheBorderAndTextsKeepItClear) {
    // Two by two: red, green over blue, white.
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    AtlasSpot picture, text;
    ASSERT_TRUE(atlas.place(2, 2, rgba, 2, picture, true));
    ASSERT_TRUE(atlas.place(2, 2, rgba, 2, text));
    ASSERT_EQ(picture.texture, text.texture) << "both on the one page";
    using Px = std::array<unsigned char, 4>;
    auto [px, py] = origin(picture);
    EXPECT_EQ(pixel(picture.texture, px - 1, py), (Px{255, 0, 0, 255})) << "left of the first pixel";
    EXPECT_EQ(pixel(picture.texture, px - 1, py - 1), (Px{255, 0, 0, 255})) << "the corner";
    EXPECT_EQ(pixel(picture.texture, px + 2, py), (Px{0, 255, 0, 255})) << "right of the second";
    EXPECT_EQ(pixel(picture.texture, px + 1, py + 2), (Px{255, 255, 255, 255})) << "under the last row";
    EXPECT_EQ(pixel(picture.texture, px + 1, py + 1), (Px{255, 255, 255, 255})) << "the picture itself";
    auto [tx, ty] = origin(text);
    EXPECT_EQ(pixel(text.texture, tx - 1, ty), (Px{0, 0, 0, 0}));
    EXPECT_EQ(pixel(text.texture, tx + 2, ty + 2), (Px{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vp

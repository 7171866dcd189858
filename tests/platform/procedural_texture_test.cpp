// Textures made at run time: the shapes each generator draws, bad requests falling back to plain
// white, texture keys, and sprites whose descriptor asks for a generated texture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/image_pixels.h"
#include "platform/render/procedural_texture.h"
#include "platform/scene/resources.h"
#include "platform/ui/sprite.h"

namespace vp {
namespace {

// Channel `c` (0 r, 1 g, 2 b, 3 a) of pixel (x, y), y from the bottom row.
int at(const ImagePixels& p, int x, int y, int c) { return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + c]; }

// The fallback picture is 4×4 whatever size was asked for, hence 64 bytes (16 pixels × 4
// channels). The size check comes first because the loop finds nothing wrong in an empty buffer.
bool plainWhite(const ImagePixels& p) {
    if (p.width != 4 || p.height != 4 || p.rgba.size() != 64) return false;
    for (auto v : p.rgba)
        if (v != 255) return false;
    return true;
}

// For requests expected to succeed. A refusal is a non-fatal failure that prints the generator's
// name and the reason, and the test goes on with whatever picture came back.
ImagePixels make(ProceduralTexture t) {
    ImagePixels out;
    std::string error;
    EXPECT_TRUE(proceduralTextures().generate(t, out, error)) << t.generator << ": " << error;
    return out;
}

TEST(ProceduralTexture, EachShapeIsWhereItBelongs) {
    // Both bounds are inclusive: equal ones pin an exact byte, a span such as 150 to 230 allows
    // for a softened edge pixel.
    struct Probe {
        int x, y, channel, min, max;
    };
    struct Case {
        const char* generator;
        int w, h;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Solid in the middle, clear in the corners, a soft pixel at the rim.
        {"disc", 256, 256, {{128, 128, 3, 255, 255}, {0, 0, 3, 0, 0}, {0, 128, 3, 150, 230}}},
        // Clear middle and corners, solid just inside the rim.
        {"ring", 64, 64, {{32, 32, 3, 0, 0}, {0, 0, 3, 0, 0}, {1, 32, 3, 255, 255}}},
        // Strongest on every border, none in the middle, the shorter side setting the reach.
        {"edgeGlow", 320, 180, {{0, 90, 3, 209, 209}, {160, 179, 3, 209, 209}, {160, 90, 3, 0, 0}, {14, 90, 3, 45, 60}}},
        {"vignette", 100, 50, {{50, 25, 3, 0, 0}, {0, 0, 3, 255, 255}}},
        // Open at each lens centre, nearly open where they overlap, covered at the sides.
        {"binocular", 640, 360, {{230, 180, 3, 0, 3}, {410, 180, 3, 0, 3}, {320, 180, 3, 5, 30}, {0, 180, 3, 245, 245},
                                 {320, 0, 3, 245, 245}}},
        {"checker", 64, 64, {{0, 0, 0, 255, 255}, {8, 0, 0, 153, 153}, {8, 8, 0, 255, 255}, {8, 0, 3, 255, 255}}},
    };
    for (const Case& c : cases) {
        // The empty braces leave colour and parameters at their defaults, so the probe values
        // above depend on those defaults.
        ImagePixels p = make({c.generator, c.w, c.h, {}, {}});
        // These stop the test at once because at() indexes the buffer unchecked: with a wrong size
        // the probes would read the wrong pixel or past the end.
        ASSERT_EQ(p.width, c.w) << c.generator;
        ASSERT_EQ(p.height, c.h) << c.generator;
        ASSERT_EQ(p.rgba.size(), static_cast<size_t>(c.w) * c.h * 4) << c.generator;
        for (const Probe& q : c.probes) {
            int v = at(p, q.x, q.y, q.channel);
            EXPECT_GE(v, q.min) << c.generator << " at " << q.x << "," << q.y;
            EXPECT_LE(v, q.max) << c.generator << " at " << q.x << "," << q.y;
        }
    }
}

TEST(ProceduralTexture, ParametersAndColourChangeThePicture) {
    // A thicker ring reaches further in; a smaller disc leaves its rim clear.
    EXPECT_EQ(at(make({"ring", 64, 64, {}, {}}), 8, 32, 3), 0);
    // The middle of pixel 8 is 23.5 pixels from the centre, about 0.73 of the half side: outside
    // the default band but inside one 0.5 thick.
    EXPECT_EQ(at(make({"ring", 64, 64, {}, {{"thickness", 0.5f}}}), 8, 32, 3), 255);
    EXPECT_EQ(at(make({"disc", 64, 64, {}, {{"radius", 0.5f}}}), 4, 32, 3), 0);
    // The colour multiplies every pixel, alpha included.
    ImagePixels tinted = make({"disc", 16, 16, Color{1, 0.5f, 0, 0.5f}, {}});
    EXPECT_EQ(at(tinted, 8, 8, 0), 255);
    // 0.5 × 255 is 127.5, which has to round up, here and for alpha.
    EXPECT_EQ(at(tinted, 8, 8, 1), 128);
    EXPECT_EQ(at(tinted, 8, 8, 2), 0);
    EXPECT_EQ(at(tinted, 8, 8, 3), 128);
    // Horizontal stripes (angle 90): one brightness along a row, bands and gaps up a column.
    ImagePixels stripes = make({"stripes", 32, 32, {}, {{"angle", 90}, {"count", 4}, {"softness", 0}}});
    // Four stripes over 32 rows repeat after 8 rows, so row 1 falls in the first band and row 5 in
    // the gap after it. Softness 0 keeps the edges hard, which allows exact values.
    EXPECT_EQ(at(stripes, 0, 1, 0), 255);
    EXPECT_EQ(at(stripes, 31, 1, 0), 255);
    EXPECT_EQ(at(stripes, 0, 5, 0), 0);
}

TEST(ProceduralTexture, GrainIsRepeatableBySeedAndStaysInItsRange) {
    ImagePixels a = make({"noise", 32, 32, {}, {{"amount", 0.5f}, {"seed", 3}}});
    ImagePixels b = make({"noise", 32, 32, {}, {{"amount", 0.5f}, {"seed", 3}}});
    ImagePixels c = make({"noise", 32, 32, {}, {{"amount", 0.5f}, {"seed", 4}}});
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_NE(a.rgba, c.rgba);
    int lo = 255, hi = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) lo = std::min(lo, at(a, x, y, 0)), hi = std::max(hi, at(a, x, y, 0));
    // An amount of 0.5 darkens a pixel to 127.5 at the least, and 127 leaves room for rounding
    // either way. With 1024 pixels the extremes should come close to both ends.
    EXPECT_GE(lo, 127);
    EXPECT_LT(lo, 150) << "grain darkens some pixels";
    EXPECT_GT(hi, 230);
    // Coarser grain: cells of 4×4 pixels share one value.
    ImagePixels coarse = make({"noise", 8, 8, {}, {{"scale", 4}}});
    EXPECT_EQ(at(coarse, 0, 0, 0), at(coarse, 3, 3, 0));
}

TEST(ProceduralTexture, BadRequestsGivePlainWhiteAndSayWhy) {
    // NaN compares false with any bound, so a test for "below the minimum or above the maximum"
    // would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ProceduralTexture texture;
        // Text the error must contain, so a request refused for some other reason doesn't pass.
        const char* says;
    };
    const Case cases[] = {
        {{"sparkle", 16, 16, {}, {}}, "sparkle"},
        {{"", 16, 16, {}, {}}, "no generator"},
        {{"disc", 0, 16, {}, {}}, "size"},
        {{"disc", 16, -3, {}, {}}, "size"},
        {{"disc", ProceduralTextures::kMaxSize + 1, 16, {}, {}}, "size"},
        {{"ring", 16, 16, {}, {{"thicknes", 0.1f}}}, "thicknes"},
        {{"ring", 16, 16, {}, {{"thickness", -0.1f}}}, "thickness"},
        {{"disc", 16, 16, {}, {{"radius", nan}}}, "radius"},
        {{"stripes", 16, 16, {}, {{"count", 0}}}, "count"},
    };
    for (const Case& c : cases) {
        ImagePixels out;
        std::string error;
        EXPECT_FALSE(proceduralTextures().generate(c.texture, out, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(plainWhite(out)) << c.says;
    }
}

TEST(ProceduralTexture, KeysRoundTripAndMalformedOnesAreRefused) {
    ProceduralTexture t{"ring", 320, 180, Color{0.2f, 0.4f, 0.6f, 1}, {{"thickness", 0.125f}, {"radius", 0.9f}}};
    std::string key = proceduralKey(t);
    EXPECT_TRUE(isProceduralKey(key));
    ProceduralTexture back;
    std::string error;
    ASSERT_TRUE(parseProceduralKey(key, back, error)) << error;
    EXPECT_EQ(back.generator, "ring");
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 180);
    // Comparing the rewritten key also covers the colour and the radius, which have no check of
    // their own.
    EXPECT_EQ(proceduralKey(back), key);
    EXPECT_FLOAT_EQ(getNamedFloat(back.params, "thickness"), 0.125f);
    EXPECT_NE(proceduralKey({"ring", 320, 180, {}, {{"thickness", 0.25f}}}), key) << "different textures, different keys";
    // A default colour and an empty parameter list leave no trace in the key.
    EXPECT_EQ(proceduralKey({"disc", 8, 8, {}, {}}), "procedural:disc?size=8x8");

    // In turn: nothing after the prefix, no name before the "?", a size of one number, a size that
    // isn't a number, an empty value, text after a number, a value without a name, a bad colour,
    // no "?" at all, and an ordinary file path.
    for (const char* bad : {"procedural:", "procedural:?size=8x8", "procedural:disc?size=8", "procedural:disc?size=ax8",
                            "procedural:disc?radius=", "procedural:disc?radius=0.5x", "procedural:disc?=1",
                            "procedural:disc?color=XYZ", "procedural:disc&x", "textures/coin.png"}) {
        EXPECT_FALSE(parseProceduralKey(bad, back, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(ProceduralTexture, PictureLoadingGeneratesKeysAndFallsBackToWhite) {
    // Silences printing only; the record that log::contains searches still fills.
    log::setOutputEnabled(false);
    log::clearRecord();
    ImagePixels p;
    ASSERT_TRUE(loadImagePixels("procedural:disc?size=40x20", "/nowhere", p));
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 20);
    EXPECT_EQ(at(p, 20, 10, 3), 255);
    EXPECT_EQ(at(p, 0, 0, 3), 0);
    EXPECT_FALSE(log::contains("procedural texture"));

    // The first key parses but names an unknown generator, the second doesn't parse. Both must end
    // alike: loading succeeds, the picture is white and the log has a line about it.
    for (const char* bad : {"procedural:sparkle?size=8x8", "procedural:disc?size=8"}) {
        // Emptied for each key, or the line logged for the first would satisfy the check on the
        // second.
        log::clearRecord();
        ASSERT_TRUE(loadImagePixels(bad, "/nowhere", p)) << bad;
        EXPECT_TRUE(plainWhite(p)) << bad;
        EXPECT_TRUE(log::contains("procedural texture")) << bad;
    }
    log::setOutputEnabled(true);
}

TEST(ProceduralTexture, AddedGeneratorsAreReachedByTheirKeys) {
    // A generator works in two stages: the outer function reads the parameters and returns a
    // sampler, which gives the value at a pixel. The sampler captures level and w by value because
    // those locals are gone by the time it runs.
    ProceduralGenerator ramp{{{"level", 1, 0, 1}}, [](const ProceduralInputs& in) -> ProceduralGenerator::Sampler {
                                 float level = in["level"], w = static_cast<float>(in.width());
                                 // Dividing by w - 1 puts the full level in the last column: 3
                                 // wide at level 0.5 gives 0, 0.25 and 0.5, the last stored as
                                 // 128. The width must be at least 2.
                                 return [=](int x, int) { return ProceduralGenerator::Sample{level * x / (w - 1), 1}; };
                             }};
    proceduralTextures().add("testRamp", ramp);
    ImagePixels p;
    ASSERT_TRUE(loadImagePixels("procedural:testRamp?size=3x1&level=0.5", "", p));
    EXPECT_EQ(at(p, 0, 0, 0), 0);
    EXPECT_EQ(at(p, 2, 0, 0), 128);
    // Adding under a taken name replaces the generator.
    ramp.params[0].fallback = 0;
    proceduralTextures().add("testRamp", ramp);
    // This key gives no level, so the new fallback of 0 decides the last column.
    ASSERT_TRUE(loadImagePixels("procedural:testRamp?size=3x1", "", p));
    EXPECT_EQ(at(p, 2, 0, 0), 0);
    auto names = proceduralTextures().names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "testRamp"), 1);
}

TEST(ProceduralTexture, SpriteDescriptorsAskForGeneratedTextures) {
    namespace fs = std::filesystem;
    log::setOutputEnabled(false);
    // The content folder is shared state, so it is kept here and put back at the end for later
    // tests.
    std::string savedContent = resources().contentDir();
    resources().clear();
    fs::path dir = fs::temp_directory_path() / ("vp_procedural_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir / "resources");
    std::ofstream(dir / "resources" / "Lens.json")
        << R"({"type": "Sprite", "fields": {"procedural": "ring", "size": [48, 32], "color": "#FF000080",
               "params": [{"name": "thickness", "value": 0.25}]}})";
    std::ofstream(dir / "resources" / "Dot.json") << R"({"type": "Sprite", "fields": {"procedural": "disc"}})";
    std::ofstream(dir / "resources" / "Both.json")
        << R"({"type": "Sprite", "fields": {"procedural": "disc", "texturePath": "a.png"}})";
    // Neither number is a usable size: one is negative, and 1e30 doesn't fit an int, a conversion
    // C++ leaves undefined.
    std::ofstream(dir / "resources" / "Odd.json")
        << R"({"type": "Sprite", "fields": {"procedural": "disc", "size": [-5, 1e30]}})";
    resources().setContentDir(dir.string());

    Sprite* lens = Sprite::load("Lens");
    ASSERT_NE(lens, nullptr);
    ImagePixels p;
    ASSERT_TRUE(loadImagePixels(lens->texturePath, dir.string(), p));
    EXPECT_EQ(p.width, 48);
    EXPECT_EQ(p.height, 32);
    // The ring's radius follows the shorter side: its band crosses x = 9 on the middle row.
    EXPECT_EQ(at(p, 9, 16, 0), 255);
    EXPECT_EQ(at(p, 9, 16, 1), 0);
    // The band itself is solid, so its alpha is that of the colour: 80 in hex, 128.
    EXPECT_EQ(at(p, 9, 16, 3), 128);
    // Pixel 1 is 22.5 pixels from the centre, beyond half the height, 16. Had the radius followed
    // the width, with a half of 24, the band would have covered it.
    EXPECT_EQ(at(p, 1, 16, 3), 0);
    EXPECT_EQ(at(p, 24, 16, 3), 0);

    ASSERT_TRUE(loadImagePixels(Sprite::load("Dot")->texturePath, dir.string(), p));
    EXPECT_EQ(p.width, 256) << "size defaults to 256x256";
    EXPECT_EQ(at(p, 128, 128, 3), 255);

    log::clearRecord();
    // Naming both a generator and a file is not an error: the sprite still loads, and the log
    // mentions it by name.
    EXPECT_TRUE(isProceduralKey(Sprite::load("Both")->texturePath)) << "the generated texture wins";
    EXPECT_TRUE(log::contains("Both"));

    ASSERT_TRUE(loadImagePixels(Sprite::load("Odd")->texturePath, dir.string(), p));
    EXPECT_TRUE(plainWhite(p)) << "a size out of range draws white";

    // Sprites loaded from the temporary folder are dropped before the old folder comes back, so
    // later tests don't meet them.
    resources().clear();
    resources().setContentDir(savedContent);
    fs::remove_all(dir);
    log::setOutputEnabled(true);
}

}  // namespace
}  // namespace vp

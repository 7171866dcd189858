// Textures made at run time from a few numbers: discs, rings, edge glows, vignettes, the
// binocular mask and surface patterns (stripes, checker, grain). A sprite names one by a texture
// key ("procedural:ring?size=256x256&thickness=0.1"), which the window's picture loading
// understands like a file path; the same key always gives the same pixels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/image_pixels.h"
#include "platform/render/named_float.h"

namespace vp {

// What to generate: the generator's name, the picture's size, the colour of its pixels and the
// generator's own parameters (missing ones take the generator's defaults).
struct ProceduralTexture {
    std::string generator;
    int width = 256;
    int height = 256;
    Color color;  // multiplies every pixel (white: the shape's own white and alpha)
    std::vector<NamedFloat> params;
};

// One parameter a generator reads: its default and the range a value must lie in.
struct ProceduralParam {
    std::string name;
    float fallback = 0;
    float min = 0;
    float max = 1;
};

// What a generator's fill sees: the picture's size and the resolved value of each parameter.
class ProceduralInputs {
public:
    ProceduralInputs(int width, int height, std::vector<NamedFloat> values)
        : width_(width), height_(height), values_(std::move(values)) {}
    // Picture size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // The value of parameter `name` (its default when the texture did not set it; 0 for a name
    // the generator does not declare).
    float operator[](std::string_view name) const { return getNamedFloat(values_, name, 0); }

private:
    int width_, height_;
    std::vector<NamedFloat> values_;
};

// A generator: the parameters it reads and how it draws. `prepare` reads the parameters once and
// gives the sampler of one picture, which tells each pixel's brightness and alpha (0..1) at pixel
// (x, y), y counted from the bottom row.
struct ProceduralGenerator {
    struct Sample {
        float value = 1;
        float alpha = 1;
    };
    using Sampler = std::function<Sample(int x, int y)>;
    std::vector<ProceduralParam> params;
    std::function<Sampler(const ProceduralInputs&)> prepare;
};

// The named generators; the built-in ones ("disc", "ring", "edgeGlow", "vignette", "binocular",
// "stripes", "checker", "noise") are there from the start.
class ProceduralTextures {
public:
    // Largest width or height a procedural texture may ask for.
    static constexpr int kMaxSize = 2048;  // the least every OpenGL ES 3.0 device takes

    // Adds (or replaces) the generator called `name`.
    void add(std::string name, ProceduralGenerator generator);
    // The generator called `name`, or nullptr.
    const ProceduralGenerator* find(std::string_view name) const;
    // The names of all generators, sorted.
    std::vector<std::string> names() const;

    // Fills `out` with the texture (RGBA8, bottom row first). On an unknown generator, a size
    // outside 1..kMaxSize, an undeclared parameter or a value out of its range: false, `error`
    // saying what is wrong, and `out` plain white (4×4) so the caller still has a picture.
    bool generate(const ProceduralTexture& texture, ImagePixels& out, std::string& error) const;

private:
    std::vector<std::pair<std::string, ProceduralGenerator>> generators_;
};

// The shared generators.
ProceduralTextures& proceduralTextures();

// Whether `path` is a procedural texture key rather than a file.
bool isProceduralKey(std::string_view path);
// The texture key of `texture`: "procedural:NAME?size=WxH[&color=RRGGBBAA][&PARAM=VALUE...]",
// parameters in the order given; equal textures give equal keys.
std::string proceduralKey(const ProceduralTexture& texture);
// Reads a key made by proceduralKey back; false with `error` on a malformed key.
bool parseProceduralKey(std::string_view key, ProceduralTexture& out, std::string& error);
// The pixels of a key: generated, or plain white after logging an error for a bad key or bad
// parameters. Always gives a picture.
void proceduralKeyPixels(std::string_view key, ImagePixels& out);

}  // namespace vp

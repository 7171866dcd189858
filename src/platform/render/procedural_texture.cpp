/*
 * Turns a text key such as procedural:disc?size=64x64&radius=0.5 into RGBA8 pixels.
 * proceduralKeyPixels parses the key into a ProceduralTexture; generate then finds the named
 * generator, checks the size and parameters, and calls prepare once for a sampler that it runs on
 * each pixel. The sampler gives a brightness and an alpha, which generate multiplies with the
 * texture's colour. A key or input that is turned down ends in a small white picture and an error
 * text. proceduralKey goes the other way and writes a key from a ProceduralTexture.
 */
#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/engine/log.h"

namespace vp {

namespace {

constexpr std::string_view kPrefix = "procedural:";

using Sample = ProceduralGenerator::Sample;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 0 below e0, 1 above e1, a smooth S between; a plain step when the edges meet.
float smoothstep(float e0, float e1, float v) {
    // Edges that meet would divide by zero below. At v equal to e0 the step already gives 1.
    if (e1 <= e0) return v < e0 ? 0.0f : 1.0f;
    float t = clamp01((v - e0) / (e1 - e0));
    // The slope is zero at both ends, so no crease shows where the ramp starts or stops. For
    // example, t = 0.25 gives 0.0625 * 2.5, about 0.16.
    return t * t * (3 - 2 * t);
}

// How much of a pixel lies inside an edge `inside` pixels away, over an edge `soft` pixels wide.
float coverage(float inside, float soft) { return clamp01(inside / std::max(soft, 1.0f) + 0.5f); }

// The picture's centre and half its shorter side, in pixels. Radii are multiples of half, which
// keeps circles round and inside an oblong picture at radius 1.
struct Centred {
    float cx, cy, half;
};
Centred centred(const ProceduralInputs& in) {
    return {in.width() * 0.5f, in.height() * 0.5f, std::min(in.width(), in.height()) * 0.5f};
}
float distanceFrom(float cx, float cy, int x, int y) {
    // The added 0.5 measures from the pixel's middle, so a row of 4 pixels lies evenly about its
    // centre at 2: 0.5, 1.5, 2.5, 3.5.
    float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
    return std::sqrt(dx * dx + dy * dy);
}

// A well-mixed 32-bit hash of a grain cell and a seed, as 0..1.
float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned products wrap around by definition, so large cells and seeds cause no overflow
    // trouble and the same inputs give the same hash.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly. The result therefore stays below 1;
    // converting all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

using Sampler = ProceduralGenerator::Sampler;

// Each entry lists its parameters as name, default, minimum and maximum, followed by the prepare
// function. prepare looks the parameters up and does the sums that hold for the whole picture; the
// sampler captures the results by value, so no name is searched for per pixel. The samplers rely
// on the ranges, which generate checks beforehand.
void addBuiltIns(ProceduralTextures& t) {
    // A filled circle touching the shorter side at radius 1.
    t.add("disc", {{{"radius", 1, 0, 2}, {"softness", 0.012f, 0, 1}}, [](const ProceduralInputs& in) -> Sampler {
                       const Centred c = centred(in);
                       // At 64x64 the default softness is 0.012 * 32 = 0.384 pixels, which
                       // coverage widens to 1. With radius 0.5, r is 16: a pixel 15.5 away is
                       // fully covered, one 16 away half, one 16.5 away not at all.
                       float r = in["radius"] * c.half, soft = in["softness"] * c.half;
                       return [=](int x, int y) { return Sample{1, coverage(r - distanceFrom(c.cx, c.cy, x, y), soft)}; };
                   }});
    // A circle's outline, `thickness` measured inwards from the outer radius.
    t.add("ring", {{{"radius", 1, 0, 2}, {"thickness", 0.094f, 0, 2}, {"softness", 0.012f, 0, 1}},
                   [](const ProceduralInputs& in) -> Sampler {
                       const Centred c = centred(in);
                       // A thickness above the radius makes inner negative, and the ring closes
                       // into a disc.
                       float outer = in["radius"] * c.half, inner = outer - in["thickness"] * c.half;
                       float soft = in["softness"] * c.half;
                       return [=](int x, int y) {
                           float d = distanceFrom(c.cx, c.cy, x, y);
                           // The smaller coverage wins, so a pixel must lie both within the outer
                           // circle and beyond the inner one.
                           return Sample{1, std::min(coverage(outer - d, soft), coverage(d - inner, soft))};
                       };
                   }});
    // Strongest on the picture's border, fading out `width` (of the shorter side) inwards.
    t.add("edgeGlow", {{{"width", 0.155f, 0.001f, 1}, {"strength", 0.82f, 0, 1}, {"power", 2, 0.1f, 8}},
                       [](const ProceduralInputs& in) -> Sampler {
                           int w = in.width(), h = in.height();
                           // The minimum width of 0.001 keeps reach above 0 for the division
                           // below. On a 100x200 picture the default reach is 15.5 pixels.
                           float reach = in["width"] * std::min(w, h), strength = in["strength"], power = in["power"];
                           return [=](int x, int y) {
                               float d = static_cast<float>(std::min({x, y, w - 1 - x, h - 1 - y}));
                               // The outermost pixels have d = 0 and get the full strength. The
                               // max stops the base from going negative beyond reach, where pow
                               // with a fractional power would give NaN.
                               return Sample{1, strength * std::pow(std::max(0.0f, 1 - d / reach), power)};
                           };
                       }});
    // Dark towards the corners: alpha rises from `inner` to `outer` (1 at the middle of a side).
    t.add("vignette", {{{"inner", 0.6f, 0, 2}, {"outer", 1.2f, 0, 2}, {"strength", 1, 0, 1}},
                       [](const ProceduralInputs& in) -> Sampler {
                           float w = static_cast<float>(in.width()), h = static_cast<float>(in.height());
                           float inner = in["inner"], outer = in["outer"], strength = in["strength"];
                           return [=](int x, int y) {
                               // Maps both axes to -1..1 whatever the picture's shape, so the
                               // shading is an ellipse on an oblong picture and the corners lie
                               // about 1.41 from the centre. With the defaults, a distance of 1
                               // gives t = 0.67 and an alpha of about 0.74.
                               float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
                               return Sample{1, strength * smoothstep(inner, outer, std::sqrt(u * u + v * v))};
                           };
                       }});
    // Covered except for two overlapping circles side by side, slightly shaded towards their rims.
    // Lengths are fractions of the picture's height.
    t.add("binocular", {{{"spacing", 0.5f, 0, 2},
                         {"radius", 0.389f, 0.01f, 1},
                         {"softness", 0.05f, 0, 0.5f},
                         {"inside", 0.25f, 0, 1},
                         {"opacity", 0.96f, 0, 1}},
                        [](const ProceduralInputs& in) -> Sampler {
                            float h = static_cast<float>(in.height());
                            float r = in["radius"] * h, soft = in["softness"] * h, inside = in["inside"];
                            // Half the spacing goes to each side. With the defaults the centres
                            // are 0.5 of the height apart and the radius is 0.389, so the circles
                            // overlap.
                            float opacity = in["opacity"], cy = h * 0.5f, offset = in["spacing"] * h * 0.5f;
                            float left = in.width() * 0.5f - offset, right = in.width() * 0.5f + offset;
                            return [=](int x, int y) {
                                float open = 1;
                                for (float cx : {left, right}) {
                                    float d = distanceFrom(cx, cy, x, y);
                                    float t = std::min(d / r, 1.0f);
                                    // The cube keeps the middle clear and gathers the shade at the
                                    // rim: with inside 0.25, halfway out it is 0.25 * 0.125, about
                                    // 0.03.
                                    float shade = inside * t * t * t;
                                    // The edge is soft wide in all, with 0.35 of it inside the
                                    // radius and 0.65 outside.
                                    float edge = smoothstep(r - 0.35f * soft, r + 0.65f * soft, d);
                                    // Blends from the shade to full cover across the edge. The min
                                    // takes the clearer of the two circles, so neither rim shows
                                    // within the other.
                                    open = std::min(open, shade + (1 - shade) * edge);
                                }
                                return Sample{1, opacity * open};
                            };
                        }});
    // Parallel bands, `count` periods across the shorter side, at `angle` degrees; the gaps have
    // brightness `low`.
    t.add("stripes", {{{"count", 8, 1, 512},
                       {"angle", 45, -360, 360},
                       {"duty", 0.5f, 0, 1},
                       {"low", 0, 0, 1},
                       {"softness", 0.05f, 0, 0.5f}},
                      [](const ProceduralInputs& in) -> Sampler {
                          float a = in["angle"] * 3.14159265f / 180;
                          // Periods per pixel: count 8 on a shorter side of 64 gives 0.125, a band
                          // every 8 pixels.
                          float k = in["count"] / std::min(in.width(), in.height());
                          float dx = std::cos(a) * k, dy = std::sin(a) * k;
                          float duty = in["duty"], soft = in["softness"] * 0.5f, low = in["low"];
                          return [=](int x, int y) {
                              // The position along the angle, in periods. At angle 0 it depends on
                              // x alone, so the bands stand upright.
                              float p = (x + 0.5f) * dx + (y + 0.5f) * dy;
                              // floor, unlike a cast to int, rounds negative positions down too,
                              // so f stays in 0..1 for angles that make p negative.
                              float f = p - std::floor(p);
                              // Distance into the band (positive) or the gap (negative), in periods.
                              float inside = f <= duty ? std::min(f, duty - f) : -std::min(f - duty, 1 - f);
                              float band = soft > 0 ? clamp01(inside / soft + 0.5f) : (inside >= 0 ? 1.0f : 0.0f);
                              // Without these two cases, duty 0 would leave faint lines and duty 1
                              // would leave seams where f wraps, because inside is near 0 there.
                              if (duty <= 0) band = 0;
                              if (duty >= 1) band = 1;
                              return Sample{low + (1 - low) * band, 1};
                          };
                      }});
    // A vertical cable down the middle, `width` of the picture's width, lit along its centre;
    // with `gap` above 0 it is cut there (a fraction of the height, centred), the two ends frayed
    // into strands and bare copper showing at the tips (dimmer than the insulation).
    t.add("cable", {{{"width", 0.5f, 0.05f, 1}, {"gap", 0, 0, 0.9f}, {"softness", 0.04f, 0, 0.5f}},
                    [](const ProceduralInputs& in) -> Sampler {
                        float w = static_cast<float>(in.width()), h = static_cast<float>(in.height());
                        float half = in["width"] * w * 0.5f, soft = std::max(in["softness"] * w, 1.0f);
                        // Half the gap's height in pixels, compared below with the distance from
                        // the middle row.
                        float gap = in["gap"] * h * 0.5f, cy = h * 0.5f;
                        return [=](int x, int y) {
                            float dx = std::abs(x + 0.5f - w * 0.5f), dy = std::abs(y + 0.5f - cy);
                            // 0 on the centre line and 1 at the cable's side; the floor of 1 pixel
                            // keeps a very thin cable from dividing by almost nothing.
                            float across = dx / std::max(half, 1.0f);
                            float a = coverage(half - dx, soft);
                            // Falls from 1 on the centre line to 0.7 at the side, which makes the
                            // cable look round.
                            float shade = 0.7f + 0.3f * (1 - across * across);
                            if (gap > 0) {
                                // Strands: the end reaches further into the gap in three fingers.
                                float strand = 0.5f + 0.5f * std::cos(across * 9.42f);
                                // strand is 1 at across 0 and about 2/3, and near 0 at about 1/3
                                // and 1. Counting both sides, that makes three fingers, each up to
                                // 0.6 of the half width long.
                                float reach = gap - half * 0.6f * strand;
                                if (dy < reach) a = 0;
                                else if (dy < gap + half * 0.5f) shade *= 0.55f;  // bare copper tips
                            }
                            return Sample{shade, a};
                        };
                    }});
    // Square cells, `cells` across the width, alternating full brightness and `low`.
    t.add("checker", {{{"cells", 8, 1, 1024}, {"low", 0.6f, 0, 1}}, [](const ProceduralInputs& in) -> Sampler {
                          // The cell size comes from the width alone and serves both axes, which
                          // keeps the cells square; the height may end in a cut cell.
                          float cell = in.width() / in["cells"], low = in["low"];
                          return [=](int x, int y) {
                              int ix = static_cast<int>(std::floor((x + 0.5f) / cell));
                              int iy = static_cast<int>(std::floor((y + 0.5f) / cell));
                              return Sample{(ix + iy) % 2 == 0 ? 1.0f : low, 1};
                          };
                      }});
    // Film grain: each `scale`-pixel cell darkened by up to `amount`, the same for the same seed.
    t.add("noise", {{{"amount", 0.3f, 0, 1}, {"scale", 1, 1, 256}, {"seed", 0, 0, 1000000}},
                    [](const ProceduralInputs& in) -> Sampler {
                        float amount = in["amount"];
                        // Whole pixels only: a scale of 2.7 becomes 2. The minimum of 1 keeps the
                        // divisions below from dividing by zero.
                        int scale = static_cast<int>(in["scale"]);
                        auto seed = static_cast<std::uint32_t>(in["seed"]);
                        return [=](int x, int y) {
                            // Integer division gives every pixel of a cell the same hash: at scale
                            // 4, x from 0 to 3 is cell 0.
                            float n = hash01(static_cast<std::uint32_t>(x / scale), static_cast<std::uint32_t>(y / scale), seed);
                            return Sample{1 - amount * n, 1};
                        };
                    }});
}

void fillWhite(ImagePixels& out) {
    out.width = 4;
    out.height = 4;
    out.rgba.assign(4 * 4 * 4, 255);
}

// Rounds to the nearest step, so 0.5 becomes 128; the clamp comes first so that bright values do
// not wrap around in the byte.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); }

// to_chars writes the shortest text that reads back as the same float and ignores the locale, so a
// key never gets a decimal comma.
std::string number(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// Letters, digits and underscores only, which keeps the key's own separators out of names.
bool validName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool parseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up, so "64px" fails although from_chars reads 64 from it.
    // Negative numbers pass here; generate turns them down.
    return ec == std::errc{} && end == s.data() + s.size();
}

}  // namespace

// Adding a name again replaces its generator in place, so names stay unique and a built-in can be
// overridden.
void ProceduralTextures::add(std::string name, ProceduralGenerator generator) {
    for (auto& [n, g] : generators_)
        if (n == name) {
            g = std::move(generator);
            return;
        }
    generators_.emplace_back(std::move(name), std::move(generator));
}

const ProceduralGenerator* ProceduralTextures::find(std::string_view name) const {
    for (const auto& [n, g] : generators_)
        if (n == name) return &g;
    return nullptr;
}

std::vector<std::string> ProceduralTextures::names() const {
    std::vector<std::string> out;
    for (const auto& entry : generators_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

bool ProceduralTextures::generate(const ProceduralTexture& texture, ImagePixels& out, std::string& error) const {
    // Each failure leaves the same result: the reason in error and a white picture in out,
    // whatever size was asked for.
    auto fail = [&](std::string why) {
        error = std::move(why);
        fillWhite(out);
        return false;
    };
    const ProceduralGenerator* gen = find(texture.generator);
    if (!gen || !gen->prepare) return fail("no generator called \"" + texture.generator + "\"");
    if (texture.width < 1 || texture.height < 1 || texture.width > kMaxSize || texture.height > kMaxSize)
        return fail("size " + std::to_string(texture.width) + "x" + std::to_string(texture.height) +
                    " is outside 1.." + std::to_string(kMaxSize));
    // Starts from the declared defaults and lays the given values over them, so prepare finds each
    // declared parameter. An undeclared name is an error rather than ignored, which brings
    // spelling mistakes to light.
    std::vector<NamedFloat> values;
    for (const ProceduralParam& p : gen->params) values.push_back({p.name, p.fallback});
    for (const NamedFloat& given : texture.params) {
        auto declared = std::find_if(gen->params.begin(), gen->params.end(),
                                     [&](const ProceduralParam& p) { return p.name == given.name; });
        if (declared == gen->params.end())
            return fail("\"" + texture.generator + "\" has no parameter \"" + given.name + "\"");
        // NaN compares false with both limits and would slip through without the isfinite test.
        if (!std::isfinite(given.value) || given.value < declared->min || given.value > declared->max)
            return fail("\"" + given.name + "\" = " + number(given.value) + " is outside " + number(declared->min) +
                        ".." + number(declared->max));
        setNamedFloat(values, given.name, given.value);
    }
    ProceduralInputs inputs(texture.width, texture.height, std::move(values));
    ProceduralGenerator::Sampler sample = gen->prepare(inputs);
    if (!sample) return fail("\"" + texture.generator + "\" drew nothing");
    const Color& c = texture.color;
    out.width = texture.width;
    out.height = texture.height;
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // p moves on with x through the rows without gaps, so y = 0 is the first row stored, the
    // bottom one.
    std::uint8_t* p = out.rgba.data();
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x, p += 4) {
            Sample s = sample(x, y);
            // Brightness or alpha that is not finite becomes 1, since rounding NaN to an integer
            // has no defined result.
            float value = std::isfinite(s.value) ? s.value : 1.0f;
            float alpha = std::isfinite(s.alpha) ? s.alpha : 1.0f;
            p[0] = toByte(c.r * value);
            p[1] = toByte(c.g * value);
            p[2] = toByte(c.b * value);
            p[3] = toByte(c.a * alpha);
        }
    error.clear();
    return true;
}

ProceduralTextures& proceduralTextures() {
    // Built on the first call, so the built-ins are there before a caller can look one up or add
    // another.
    static ProceduralTextures textures = [] {
        ProceduralTextures t;
        addBuiltIns(t);
        return t;
    }();
    return textures;
}

bool isProceduralKey(std::string_view path) { return path.substr(0, kPrefix.size()) == kPrefix; }

std::string proceduralKey(const ProceduralTexture& texture) {
    std::string key(kPrefix);
    key += texture.generator;
    key += "?size=" + std::to_string(texture.width) + "x" + std::to_string(texture.height);
    // The default colour is left out to keep keys short; parsing starts from that same default.
    // Other colours are rounded to 8 bits a channel, so 0.5 is written as 80 and reads back as
    // 128/255.
    if (texture.color != Color{}) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", toByte(texture.color.r), toByte(texture.color.g),
                      toByte(texture.color.b), toByte(texture.color.a));
        key += "&color=";
        key += hex;
    }
    // Written in list order, so the same parameters in another order give a different key.
    for (const NamedFloat& p : texture.params) key += "&" + p.name + "=" + number(p.value);
    return key;
}

bool parseProceduralKey(std::string_view key, ProceduralTexture& out, std::string& error) {
    // Starts from the defaults, so a key without size or color keeps them. After a failure, out
    // may hold the entries read so far.
    out = ProceduralTexture{};
    if (!isProceduralKey(key)) {
        error = "not a procedural texture key";
        return false;
    }
    key.remove_prefix(kPrefix.size());
    size_t q = key.find('?');
    // Without a question mark q is npos, and substr takes the whole remainder as the name.
    out.generator = std::string(key.substr(0, q));
    if (!validName(out.generator)) {
        error = "no generator name";
        return false;
    }
    std::string_view rest = q == std::string_view::npos ? std::string_view{} : key.substr(q + 1);
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view part = rest.substr(0, amp);
        // Cut off before the entry is read, so each pass shortens rest and the loop ends. One
        // trailing ampersand is accepted, while an empty entry between two is malformed.
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        size_t eq = part.find('=');
        std::string_view name = part.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1);
        if (!validName(name) || value.empty()) {
            error = "malformed entry \"" + std::string(part) + "\"";
            return false;
        }
        if (name == "size") {
            // Splits at the first x: "64x32" gives 64 and 32, while "64x32x8" fails because "32x8"
            // is not a whole number. The range is left to generate.
            size_t x = value.find('x');
            if (x == std::string_view::npos || !parseInt(value.substr(0, x), out.width) ||
                !parseInt(value.substr(x + 1), out.height)) {
                error = "size \"" + std::string(value) + "\" is not WIDTHxHEIGHT";
                return false;
            }
        } else if (name == "color") {
            auto c = Color::parseHex(value);
            if (!c) {
                error = "colour \"" + std::string(value) + "\" is not RRGGBB or RRGGBBAA";
                return false;
            }
            out.color = *c;
        } else {
            float v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc{} || end != value.data() + value.size()) {
                error = "\"" + std::string(name) + "\" = \"" + std::string(value) + "\" is not a number";
                return false;
            }
            // A repeated name overwrites the earlier value, so the last one counts. Whether the
            // generator knows the name is checked in generate.
            setNamedFloat(out.params, name, v);
        }
    }
    return true;
}

void proceduralKeyPixels(std::string_view key, ImagePixels& out) {
    ProceduralTexture texture;
    std::string error;
    if (!parseProceduralKey(key, texture, error)) {
        log::error("procedural texture " + std::string(key) + ": " + error + "; drawn plain white");
        // Needed here because generate, which fills in white on its own failures, is not reached.
        fillWhite(out);
        return;
    }
    if (!proceduralTextures().generate(texture, out, error))
        log::error("procedural texture " + std::string(key) + ": " + error + "; drawn plain white");
}

}  // namespace vp

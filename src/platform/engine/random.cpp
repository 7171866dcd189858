#include "platform/engine/random.h"

#include <chrono>

namespace vp::random {
namespace {

uint64_t realClockNanoseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

struct Source {
    Generator generator{realClockNanoseconds()};
    bool seeded = false;
};

Source& source() {
    static Source s;
    return s;
}

}  // namespace

int Generator::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Draws below 2^64 mod span would favour the low residues: throw them back.
    const uint64_t reject = (0 - span) % span;
    uint64_t r = next();
    while (r < reject) r = next();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Generator::value() {
    // 24 bits, a float's precision, over 2^24 - 1 steps so that 1 is reachable; the division is
    // exact rounding on every IEEE platform.
    const uint32_t bits = static_cast<uint32_t>(next() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Generator::range(float min, float maxInclusive) {
    const float t = value();
    // Separate statements so that no compiler fuses them into one multiply-add, which would
    // round differently on some platforms.
    const float offset = (maxInclusive - min) * t;
    const float r = min + offset;
    const float lo = min < maxInclusive ? min : maxInclusive;
    const float hi = min < maxInclusive ? maxInclusive : min;
    return r < lo ? lo : (r > hi ? hi : r);
}

void seed(uint64_t s) {
    source().generator.seed(s);
    source().seeded = true;
}

bool seeded() { return source().seeded; }
int range(int min, int maxExclusive) { return source().generator.range(min, maxExclusive); }
float range(float min, float maxInclusive) { return source().generator.range(min, maxInclusive); }
float value() { return source().generator.value(); }

uint64_t clockSeed() { return seeded() ? source().generator.next() : realClockNanoseconds(); }

}  // namespace vp::random

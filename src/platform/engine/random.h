// The program's one seedable random source, and generators that draw the same way.
//
// Every draw maps the raw 64-bit output of std::mt19937_64 with code of our own (no standard
// distributions, whose results differ between standard libraries), so a seed gives the same
// sequence on every platform. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace vp::random {

// A generator with the program-wide draws, for code that keeps a generator of its own (one seeded
// with clockSeed(), say).
class Generator {
public:
    explicit Generator(uint64_t seed = 0) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }
    // The next raw 64 bits.
    uint64_t next() { return engine_(); }
    // A whole number in [min, maxExclusive), uniform without bias; min when maxExclusive <= min.
    int range(int min, int maxExclusive);
    // A number between min and maxInclusive, both ends included (either order).
    float range(float min, float maxInclusive);
    // A number in [0, 1], both ends included.
    float value();

private:
    std::mt19937_64 engine_;
};

// Seeds the program's source; seeded() is true from then on.
void seed(uint64_t s);
// Whether the run was given a seed. Unseeded, the source starts from the real clock.
bool seeded();
// The program-wide draws, as Generator's.
int range(int min, int maxExclusive);
float range(float min, float maxInclusive);
float value();
// The seed for a generator the game would seed from the clock: drawn from the program's source
// when the run was given a seed (so such a run repeats), else the real clock's nanoseconds.
uint64_t clockSeed();

}  // namespace vp::random

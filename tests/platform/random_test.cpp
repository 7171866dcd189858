/*
 * Pins down the random source so that a seed replays the same draws on any platform. A Generator
 * carries its own state, while the free functions share one source that rnd::seed restarts;
 * stepping the two side by side shows that they agree. Int ranges leave out their upper end, float
 * ranges include it. Draws come from one running sequence, so their order and number matter: an
 * extra draw shifts those after it.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

namespace rnd = vp::random;

TEST(Random, TheGeneratorIsTheStandardOne) {
    // The C++ standard fixes this: the 10000th output of a default-seeded mt19937_64.
    rnd::Generator g(5489);
    // Counting from 1 discards 9999 outputs, so the check below reads the 10000th.
    for (int i = 1; i < 10000; ++i) g.next();
    EXPECT_EQ(g.next(), 9981545732273789042ull);
}

TEST(Random, DrawsAreTheSameOnEveryPlatform) {
    // Written down once; a change here changes every seeded run and every scenario.
    rnd::Generator g(7);
    // The standard fixes the engine's output but not that of its distributions, which differ
    // between libraries, so the mapping into a range is pinned here too. The floats further down
    // continue from the state these eight ints leave.
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(g.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{15, 50, 78, 46, 21, 28, 9, 18}));
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) floats.push_back(g.range(-1.0f, 1.0f));
    EXPECT_EQ(floats, (std::vector<float>{-0.485683858f, 0.4358114f, 0.511490107f, 0.192377567f}));
}

TEST(Random, SameSeedSameSequence) {
    // Ints and floats both convert to double without loss, so comparing the lists is exact.
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(rnd::range(-1000, 1000));
            out.push_back(rnd::range(-5.0f, 5.0f));
            out.push_back(rnd::value());
        }
        return out;
    };
    rnd::seed(1234);
    EXPECT_TRUE(rnd::seeded());
    const std::vector<double> first = draw();
    rnd::seed(1234);
    EXPECT_EQ(draw(), first);
    rnd::seed(1235);
    EXPECT_NE(draw(), first);
}

TEST(Random, GeneratorMatchesTheProgramSource) {
    rnd::seed(99);
    rnd::Generator g(99);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(rnd::range(0, 1000), g.range(0, 1000));
        EXPECT_EQ(rnd::value(), g.value());
    }
}

struct IntRange {
    int min, maxExclusive;
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideAndReachesEveryValue) {
    const IntRange r = GetParam();
    // Converting before multiplying keeps the arithmetic unsigned: INT_MIN wraps around instead of
    // overflowing.
    rnd::Generator g(static_cast<uint64_t>(r.min) * 31 + static_cast<uint64_t>(r.maxExclusive));
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = g.range(r.min, r.maxExclusive);
        // An empty or reversed range, such as {3, 3} or {5, 2}, gives min.
        if (r.maxExclusive <= r.min) {
            ASSERT_EQ(v, r.min);
        } else {
            ASSERT_GE(v, r.min);
            ASSERT_LT(v, r.maxExclusive);
        }
        ++seen[v];
    }
    // From INT_MIN to INT_MAX the span is 4294967295, too large for an int.
    const long long span = static_cast<long long>(r.maxExclusive) - r.min;
    // Wider ranges are checked for their bounds alone, as 20000 draws spread too thinly over them.
    // For {0, 10} a value is expected 2000 times, give or take 300.
    if (span > 0 && span <= 20) {
        EXPECT_EQ(static_cast<long long>(seen.size()), span);
        for (const auto& [value, count] : seen)  // roughly even: expected 20000 / span each
            EXPECT_NEAR(count, 20000.0 / span, 20000.0 / span * 0.15) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntRange{0, 10}, IntRange{0, 1}, IntRange{0, 2}, IntRange{-5, 5},
                                           IntRange{-10, -3}, IntRange{3, 3}, IntRange{5, 2},
                                           IntRange{-1, 0}, IntRange{0, 3}, IntRange{1, 10000},
                                           IntRange{INT_MIN, INT_MAX}, IntRange{INT_MIN, INT_MIN + 3},
                                           IntRange{INT_MAX - 3, INT_MAX}));

struct FloatRange {
    float min, maxInclusive;
};

class RandomFloatRange : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatRange, StaysInsideBothEndsIncluded) {
    const FloatRange r = GetParam();
    // The ends may come reversed, as in {3, -1}, so they are sorted before checking.
    const float lo = std::min(r.min, r.maxInclusive), hi = std::max(r.min, r.maxInclusive);
    rnd::Generator g(42);
    float least = hi, most = lo;
    for (int i = 0; i < 20000; ++i) {
        const float v = g.range(r.min, r.maxInclusive);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        least = std::min(least, v);
        most = std::max(most, v);
    }
    // Spread over the whole range.
    EXPECT_LE(least, lo + (hi - lo) * 0.01f);
    // For {5, 5} the margin is zero, and both checks hold because the draws equal 5.
    EXPECT_GE(most, hi - (hi - lo) * 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRange,
                         ::testing::Values(FloatRange{0, 1}, FloatRange{-2, 3}, FloatRange{-10, -5},
                                           FloatRange{5, 5}, FloatRange{3, -1}, FloatRange{0, 1e-6f},
                                           FloatRange{-1e30f, 1e30f}));

TEST(Random, ValueIsWithinZeroAndOne) {
    rnd::Generator g(3);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = g.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 100000 even draws strays by about 0.001, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(Random, ClockSeedIsDrawnFromASeededSource) {
    rnd::seed(2024);
    // Once a seed is set, clockSeed follows it instead of the time, so the same calls in the same
    // order replay below.
    const uint64_t a = rnd::clockSeed(), b = rnd::clockSeed();
    const int after = rnd::range(0, 1000000);
    EXPECT_NE(a, b);
    rnd::seed(2024);
    EXPECT_EQ(rnd::clockSeed(), a);
    EXPECT_EQ(rnd::clockSeed(), b);
    EXPECT_EQ(rnd::range(0, 1000000), after);
}

}  // namespace

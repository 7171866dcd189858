/*
 * Checks how a curve of keys is evaluated, ordered and built. A table of cases runs through one
 * parameterized test, and plain tests then cover what single values cannot show: finite results,
 * continuity, key order and the keys made by the factories. A key lists time, value, in tangent
 * and out tangent. The cases expect a cubic between two keys, the end values held outside them, a
 * step where a tangent is infinite, and the last of several keys at the same time to win at that
 * time.
 */
#include "platform/engine/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vp::Curve;
using vp::CurveKey;

// As the out tangent of the left key or the in tangent of the right one, it makes the segment hold
// the left value until the next key; the sign does not matter.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fills the keys directly instead of through addKey, so they stay in the order given; the sorting
// test relies on that.
Curve keyed(std::vector<CurveKey> keys) {
    Curve c;
    c.keys = std::move(keys);
    return c;
}

struct EvalCase {
    const char* name;
    Curve curve;
    float t;
    float want;
};

const EvalCase kCases[] = {
    {"empty curve is 0", Curve{}, 0.5f, 0},
    {"empty curve is 0 anywhere", Curve{}, -100, 0},
    {"single key before", keyed({{1, 5}}), -10, 5},
    {"single key at", keyed({{1, 5}}), 1, 5},
    {"single key after", keyed({{1, 5}}), 100, 5},
    {"constant", Curve::constant(3), 42, 3},
    {"linear start", Curve::linear(0, 0, 1, 10), 0, 0},
    {"linear quarter", Curve::linear(0, 0, 1, 10), 0.25f, 2.5f},
    {"linear middle", Curve::linear(0, 0, 1, 10), 0.5f, 5},
    {"linear end", Curve::linear(0, 0, 1, 10), 1, 10},
    {"linear held before", Curve::linear(0, 0, 1, 10), -1, 0},
    {"linear held after", Curve::linear(0, 0, 1, 10), 2, 10},
    {"linear offset span", Curve::linear(2, 4, 6, -4), 5, -2},
    {"linear given backwards", Curve::linear(1, 10, 0, 0), 0.25f, 2.5f},
    {"linear of zero length", Curve::linear(1, 7, 1, 9), 5, 7},
    {"ease middle", Curve::easeInOut(0, 0, 1, 1), 0.5f, 0.5f},
    {"ease quarter", Curve::easeInOut(0, 0, 1, 1), 0.25f, 0.15625f},
    {"ease three quarters", Curve::easeInOut(0, 0, 1, 1), 0.75f, 0.84375f},
    {"ease scaled", Curve::easeInOut(0, 10, 2, 20), 0.5f, 11.5625f},
    // p = h10 dt out0 + h11 dt in1 at s = 0.5: 0.125 * 2 * 1 + (-0.125) * 2 * (-1).
    {"tangents", keyed({{0, 0, 0, 1}, {2, 0, -1, 0}}), 1, 0.5f},
    {"three keys, exact middle", keyed({{0, 0}, {1, 10}, {2, 0}}), 1, 10},
    {"three keys, exact last", keyed({{0, 0}, {1, 10}, {2, 0}}), 2, 0},
    {"three keys, second segment", keyed({{0, 0}, {1, 10}, {2, 0}}), 1.5f, 5},
    {"step by out tangent", keyed({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.5f, 1},
    {"step just before the next key", keyed({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 0.999f, 1},
    {"step at the next key", keyed({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 1, 5},
    {"step by in tangent", keyed({{0, 1, 0, 0}, {1, 5, kInf, 0}}), 0.5f, 1},
    {"step by negative infinity", keyed({{0, 1, 0, -kInf}, {1, 5, 0, 0}}), 0.5f, 1},
    {"step only on its own segment", keyed({{0, 1, 0, kInf}, {1, 5, 0, 0}, {2, 7, 0, 0}}), 1.5f, 6},
    {"duplicate time, before", keyed({{0, 0}, {1, 1}, {1, 5}, {2, 5}}), 0.5f, 0.5f},
    {"duplicate time, at it takes the last", keyed({{0, 0}, {1, 1}, {1, 5}, {2, 5}}), 1, 5},
    {"duplicate time, after", keyed({{0, 0}, {1, 1}, {1, 5}, {2, 5}}), 1.5f, 5},
    {"only duplicates, before", keyed({{1, 2}, {1, 3}}), 0, 2},
    {"only duplicates, at", keyed({{1, 2}, {1, 3}}), 1, 3},
    {"only duplicates, after", keyed({{1, 2}, {1, 3}}), 2, 3},
};

class CurveEvaluate : public ::testing::TestWithParam<EvalCase> {};

TEST_P(CurveEvaluate, Value) {
    const EvalCase& c = GetParam();
    const float got = c.curve.evaluate(c.t);
    // Catches an infinite tangent that leaked into the arithmetic, where zero times infinity would
    // give NaN.
    ASSERT_TRUE(std::isfinite(got));
    EXPECT_NEAR(got, c.want, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveEvaluate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EvalCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so two case names that differ only in punctuation would
                             // clash: "duplicate time, at" turns into duplicate_time__at.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(Curve, DuplicateTimesNeverGiveNaN) {
    const Curve c = keyed({{0, 0, 1, 1}, {0.5f, 2, 3, 4}, {0.5f, 6, 5, 7}, {0.5f, 1, 0, 0}, {1, 3, 2, 2}});
    // Samples from -0.1 to 1.1 in hundredths; i = 50 lands exactly on the tripled key, where a
    // segment of zero length could divide by zero.
    for (int i = -10; i <= 110; ++i) ASSERT_TRUE(std::isfinite(c.evaluate(i / 100.0f))) << i;
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 1);
}

TEST(Curve, EvaluationIsContinuousAcrossKeys) {
    const Curve c = keyed({{0, 0, 0, 2}, {1, 1, -1, 3}, {3, -2, 0, 0}});
    // The nearest float below a key still belongs to the segment on its left, so this compares
    // that segment's end with the key's value. The tangents differ on the two sides, so the slope
    // may jump but not the value.
    EXPECT_NEAR(c.evaluate(std::nextafter(1.0f, 0.0f)), 1, 1e-4f);
    EXPECT_NEAR(c.evaluate(std::nextafter(3.0f, 0.0f)), -2, 1e-4f);
}

TEST(Curve, AddKeyKeepsTimeOrder) {
    Curve c;
    // addKey returns the index where the key landed: time 0 goes in front of time 2, and time 1
    // between them.
    EXPECT_EQ(c.addKey(2, 20), 0u);
    EXPECT_EQ(c.addKey(0, 0), 0u);
    EXPECT_EQ(c.addKey(1, 10), 1u);
    EXPECT_EQ(c.addKey(CurveKey{1, 11, 0, 0}), 2u);  // after the key of the same time
    ASSERT_EQ(c.keys.size(), 4u);
    EXPECT_EQ(c.keys[0].value, 0);
    EXPECT_EQ(c.keys[1].value, 10);
    EXPECT_EQ(c.keys[2].value, 11);
    EXPECT_EQ(c.keys[3].value, 20);
    EXPECT_EQ(c.startTime(), 0);
    EXPECT_EQ(c.endTime(), 2);
}

TEST(Curve, NormaliseSortsStably) {
    Curve c = keyed({{2, 20}, {0, 0}, {1, 10}, {1, 11}});
    // The two keys at time 1 must keep their given order, 10 before 11, since the later one
    // decides the value at that time.
    c.normalise();
    ASSERT_EQ(c.keys.size(), 4u);
    EXPECT_EQ(c.keys[0].time, 0);
    EXPECT_EQ(c.keys[1].value, 10);
    EXPECT_EQ(c.keys[2].value, 11);
    EXPECT_EQ(c.keys[3].time, 2);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 5);
}

TEST(Curve, Helpers) {
    const Curve lin = Curve::linear(0, 1, 2, 5);
    ASSERT_EQ(lin.keys.size(), 2u);
    // The slope (5 - 1) / (2 - 0) = 2 is stored in both tangents of both keys; an ease stores
    // zeros instead.
    EXPECT_EQ(lin.keys[0], (CurveKey{0, 1, 2, 2}));
    EXPECT_EQ(lin.keys[1], (CurveKey{2, 5, 2, 2}));
    const Curve ease = Curve::easeInOut(0, 1, 2, 5);
    EXPECT_EQ(ease.keys[0], (CurveKey{0, 1, 0, 0}));
    EXPECT_EQ(ease.keys[1], (CurveKey{2, 5, 0, 0}));
    EXPECT_EQ(Curve::constant(4).keys.size(), 1u);
    // A span of zero length has no slope, so it collapses to a single key.
    EXPECT_EQ(Curve::linear(1, 2, 1, 3).keys.size(), 1u);
    EXPECT_EQ(Curve::easeInOut(1, 2, 1, 3).keys.size(), 1u);
    EXPECT_EQ(Curve{}.startTime(), 0);
    EXPECT_EQ(Curve{}.endTime(), 0);
}

}  // namespace

// The screen transitions of FadeHandler and FadeEnable on the shared fader: when the screen is
// covered and clear again, when faderObject goes away, and two transitions queuing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/transition/fader.h"
#include "ui/fade_enable.h"
#include "ui/fade_handler.h"

namespace vorthane {
namespace {

// A power of two, so frame times add up exactly.
constexpr double kDt = 1.0 / 64;
// Steps queued by a routine start on the fader within the same frame: one frame of alpha.
constexpr double kOneFrameOfAlpha = kDt + 1e-4;

class ScreenFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        vp::engine().reset();
        vp::fader().reset();
        vp::installFader();
    }
    void TearDown() override {
        vp::fader().reset();
        vp::engine().removeSystem("fader");
        vp::engine().reset();
    }
public:
    // Runs frames until `seconds` have passed since the test began.
    void runUntil(double seconds) {
        while (elapsed_ + kDt / 2 < seconds) {
            vp::engine().frame(kDt);
            elapsed_ += kDt;
        }
    }
    // An object carrying the behaviour, with a hidden faderObject child set on it.
    template <class T>
    vp::SceneObject* makeFader(const std::string& name) {
        vp::SceneObject* holder = vp::engine().createObject(name, nullptr, false);
        vp::SceneObject* shade = vp::engine().createObject(name + "Shade", holder);
        shade->setActive(false);
        holder->addComponent<T>()->faderObject = shade;
        return shade;
    }

private:
    double elapsed_ = 0;
};

struct Start {
    const char* name;
    // Builds the behaviour and starts its transition; returns its faderObject.
    std::function<vp::SceneObject*(ScreenFaderTest&)> begin;
};

class ScreenFaderTimingTest : public ScreenFaderTest, public ::testing::WithParamInterface<Start> {};

TEST_P(ScreenFaderTimingTest, CoversHoldsUncoversThenHidesTheFaderObject) {
    vp::SceneObject* shade = GetParam().begin(*this);
    ASSERT_TRUE(shade->activeSelf());
    struct Point { double at; float alpha; bool shown; };
    const Point points[] = {
        {0.5, 0.5f, true},  {1.0, 1, true},   {1.5, 1, true},    // covering, then covered
        {2.0, 0.5f, true},  {2.5, 0, true},   {3.25, 0, true},   // uncovering, clear
        {3.5, 0, false},    {4.0, 0, false},                     // faderObject hidden
    };
    for (const Point& p : points) {
        runUntil(p.at);
        EXPECT_NEAR(vp::fader().alpha(), p.alpha, kOneFrameOfAlpha) << "at " << p.at;
        EXPECT_EQ(shade->activeSelf(), p.shown) << "at " << p.at;
    }
    EXPECT_FALSE(vp::fader().isBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, ScreenFaderTimingTest,
    ::testing::Values(
        Start{"FadeHandlerOnRequest",
              [](ScreenFaderTest& t) {
                  vp::SceneObject* shade = t.makeFader<FadeHandler>("Handler");
                  vp::SceneObject* holder = shade->transform().parent()->object();
                  holder->setActive(true);
                  EXPECT_FALSE(shade->activeSelf()) << "FadeHandler waits to be asked";
                  holder->getComponent<FadeHandler>()->FadingIn();
                  return shade;
              }},
        Start{"FadeEnableWhenEnabled",
              [](ScreenFaderTest& t) {
                  vp::SceneObject* shade = t.makeFader<FadeEnable>("Enable");
                  shade->transform().parent()->object()->setActive(true);
                  return shade;
              }}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

TEST_F(ScreenFaderTest, TwoTransitionsQueueTheirFadesAndEachHidesItsOwnObject) {
    vp::SceneObject* first = makeFader<FadeHandler>("First");
    vp::SceneObject* second = makeFader<FadeHandler>("Second");
    first->transform().parent()->object()->setActive(true);
    second->transform().parent()->object()->setActive(true);

    first->transform().parent()->object()->getComponent<FadeHandler>()->FadingIn();
    runUntil(0.25);
    second->transform().parent()->object()->getComponent<FadeHandler>()->FadingIn();

    // The second cover runs after the first (1..2 s), so the first uncovering only starts at 2 s.
    struct Point { double at; float alpha; bool firstShown; bool secondShown; };
    const Point points[] = {
        {1.0, 1, true, true},     {2.0, 1, true, true},    {2.5, 0.5f, true, true},
        {3.0, 0, true, true},     {3.5, 0, false, true},   {3.75, 0, false, false},
    };
    for (const Point& p : points) {
        runUntil(p.at);
        EXPECT_NEAR(vp::fader().alpha(), p.alpha, kOneFrameOfAlpha) << "at " << p.at;
        EXPECT_EQ(first->activeSelf(), p.firstShown) << "at " << p.at;
        EXPECT_EQ(second->activeSelf(), p.secondShown) << "at " << p.at;
    }
}

}  // namespace
}  // namespace vorthane

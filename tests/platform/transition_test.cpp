// The shared screen fader: steps in order, alpha over real time, actions once at their place,
// and fades that keep going at time scale 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/transition/fader.h"

namespace vp {
namespace {

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine().reset();
        fader().reset();
        installFader();
    }
    void TearDown() override {
        fader().reset();
        engine().removeSystem("fader");
        engine().reset();
    }
    // Notes the name and the alpha at the moment an action runs.
    std::function<void()> note(std::string name) {
        return [this, name] { trace.push_back(name + "@" + std::to_string(std::lround(fader().alpha() * 100))); };
    }
    std::vector<std::string> trace;
};

TEST_F(FaderTest, AlphaFollowsTheQueueOverRealTime) {
    const Color red{0.89f, 0.23f, 0.23f, 1};
    fader().fadeOut(1, red).wait(0.5).fadeIn(1);
    struct Point { double at; float alpha; bool busy; };
    const Point points[] = {
        {0.25, 0.25f, true}, {0.5, 0.5f, true}, {1.0, 1, true},   // covering
        {1.25, 1, true},     {1.5, 1, true},                       // held
        {1.75, 0.75f, true}, {2.25, 0.25f, true}, {2.5, 0, false}, // uncovering, then idle
        {3.0, 0, false},
    };
    double now = 0;
    for (const Point& p : points) {
        while (now < p.at - 1e-9) {
            engine().frame(0.25);
            now += 0.25;
        }
        EXPECT_NEAR(fader().alpha(), p.alpha, 1e-5) << "at " << p.at;
        EXPECT_EQ(fader().isBusy(), p.busy) << "at " << p.at;
        EXPECT_EQ(fader().colour(), red);  // the cover keeps its colour while it goes away
    }
}

TEST_F(FaderTest, ActionsRunOnceInOrderAtTheirPlaceEvenWhenAFrameSpansSeveralSteps) {
    fader().action(note("first")).fadeOut(1).action(note("covered")).wait(0.5).action(note("held"))
        .fadeIn(1).action(note("clear"));
    EXPECT_TRUE(trace.empty());  // nothing runs before the frame does
    engine().frame(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"first@0"}));
    engine().frame(10);  // one long frame crosses every remaining step
    EXPECT_EQ(trace, (std::vector<std::string>{"first@0", "covered@100", "held@100", "clear@0"}));
    engine().frame(1);
    EXPECT_EQ(trace.size(), 4u);
    EXPECT_FALSE(fader().isBusy());
}

TEST_F(FaderTest, KeepsGoingAtTimeScaleZeroAndStopsWithTheApp) {
    engine().setTimeScale(0);
    fader().fadeOut(0.5);
    engine().frame(0.25);
    EXPECT_NEAR(fader().alpha(), 0.5, 1e-5);
    engine().setApplicationPaused(true);  // in the background nothing is drawn or advanced
    engine().frame(0.25);
    EXPECT_NEAR(fader().alpha(), 0.5, 1e-5);
    engine().setApplicationPaused(false);
    engine().frame(0.25);
    EXPECT_FLOAT_EQ(fader().alpha(), 1);
}

TEST_F(FaderTest, StepsQueuedFromAnActionAndClearRunWhereTheyShould) {
    // Queued by an action: after what is already waiting.
    fader().action([] { fader().action([] { fader().fadeOut(0); }); }).wait(1);
    engine().frame(0.5);
    EXPECT_FLOAT_EQ(fader().alpha(), 0);
    engine().frame(0.5);
    EXPECT_FLOAT_EQ(fader().alpha(), 1);  // zero-length fades land at once
    // clear() drops the rest, even from inside an action, and leaves the cover where it is.
    fader().fadeIn(1).action([] { fader().clear(); }).action(note("dropped"));
    engine().frame(0.5);
    fader().clear();
    engine().frame(1);
    EXPECT_NEAR(fader().alpha(), 0.5, 1e-5);
    fader().fadeIn(0.1).action([] { fader().clear(); }).action(note("dropped")).fadeOut(1);
    engine().frame(1);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(fader().isBusy());
    EXPECT_FLOAT_EQ(fader().alpha(), 0);
}

TEST_F(FaderTest, BadDurationsAndACoverChangingColourAreHandled) {
    fader().fadeOut(NAN, Color{1, 0, 0, 1}).wait(-3);
    engine().frame(0.01);
    EXPECT_FLOAT_EQ(fader().alpha(), 1);
    EXPECT_FALSE(fader().isBusy());
    // Over a full cover a new colour blends in rather than jumping.
    fader().fadeOut(1, Color{0, 0, 1, 1});
    engine().frame(0.5);
    EXPECT_NEAR(fader().colour().r, 0.5, 1e-5);
    EXPECT_NEAR(fader().colour().b, 0.5, 1e-5);
}

}  // namespace
}  // namespace vp

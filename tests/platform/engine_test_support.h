// Shared pieces of the engine suites: a fixture that empties the engine around each test, a
// trace of hooks, and a probe behaviour that writes every hook it gets into that trace.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vptest {

using Trace = std::vector<std::string>;

// The trace the probes of the running test write to.
inline Trace& trace() {
    static Trace t;
    return t;
}
inline void note(std::string line) { trace().push_back(std::move(line)); }

// While false, probes only note their hooks and run no test action (the fixture's own resets,
// when the test's locals are gone).
inline bool& actionsOn() {
    static bool on = true;
    return on;
}

// Notes every hook as "<object>.<hook>" ("<object>:<label>.<hook>" when labelled), then runs
// the test's action for that hook, if any.
class Probe : public vp::Behaviour {
public:
    using Action = std::function<void(Probe&)>;
    std::string label;
    Action whenAwake, whenEnabled, whenStarted, whenFixed, whenUpdate, whenLate, whenDisabled, whenDestroyed;

    // The name this probe writes into the trace.
    std::string who() const {
        std::string n = object() ? object()->name : std::string("?");
        return label.empty() ? n : n + ":" + label;
    }
    void awake() override { hook("awake", whenAwake); }
    void onEnable() override { hook("enable", whenEnabled); }
    void start() override { hook("start", whenStarted); }
    void fixedUpdate() override { hook("fixed", whenFixed); }
    void update() override { hook("update", whenUpdate); }
    void lateUpdate() override { hook("late", whenLate); }
    void onDisable() override { hook("disable", whenDisabled); }
    void onDestroy() override { hook("destroy", whenDestroyed); }
    void onApplicationPause(bool paused) override { vptest::note(who() + (paused ? ".pause" : ".resume")); }

    // Notes "<who>.<text>" (for actions marking where they are).
    void mark(std::string_view text) const { vptest::note(who() + "." + std::string(text)); }

private:
    void hook(const char* name, Action& action) {
        vptest::note(who() + "." + name);
        if (action && actionsOn()) action(*this);
    }
};

// A probe on `object`, optionally labelled.
inline Probe* probeOn(vp::SceneObject* object, std::string label = {}) {
    Probe* p = object->addComponent<Probe>();
    p->label = std::move(label);
    return p;
}

// Adopts detached roots into `scene` and walks them, as a scene load does.
inline void loadRoots(const std::vector<vp::SceneObject*>& roots, int scene = 0) {
    for (vp::SceneObject* r : roots) vp::engine().adoptRoot(r, scene);
    vp::engine().activateRoots(roots);
}

// The trace lines of one object (or probe), in order.
inline Trace linesOf(std::string_view who) {
    Trace out;
    std::string prefix = std::string(who) + ".";
    for (const std::string& l : trace())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Position of `line` in the trace, or -1.
inline int indexOf(std::string_view line) {
    auto it = std::find(trace().begin(), trace().end(), line);
    return it == trace().end() ? -1 : static_cast<int>(it - trace().begin());
}

// Empties the engine, the log record and the trace around every test; the console stays quiet.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        wasOutput_ = vp::log::outputEnabled();
        vp::log::setOutputEnabled(false);
        quietReset();
        vp::log::clearRecord();
        trace().clear();
    }
    void TearDown() override {
        quietReset();
        trace().clear();
        vp::log::setOutputEnabled(wasOutput_);
    }
    static void quietReset() {
        actionsOn() = false;
        vp::engine().setTimeScale(1);
        vp::engine().reset();
        actionsOn() = true;
    }
    static vp::Engine& eng() { return vp::engine(); }
    // Runs `n` frames of `dt` real seconds each.
    static void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) vp::engine().frame(dt);
    }
    // Whether a log line containing `text` was written during this test.
    static bool logged(std::string_view text) { return vp::log::contains(text); }

private:
    bool wasOutput_ = true;
};

}  // namespace vptest

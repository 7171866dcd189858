// TimeEffects: short changes of the time scale (slow motion, hit-stop) laid over the scale the
// game has set for itself (a menu's pause included). Each hold lasts a span of real time under a
// name; the lowest factor of the live holds applies, times the game's own scale. When the game
// sets the scale while holds run (a pause opens), that becomes the scale the holds go back to,
// so an effect never un-pauses the game and a pause never cuts an effect short.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vp {

class TimeEffects {
public:
    // Holds the time scale at `factor` x the game's scale for `realSeconds` of real time under
    // `name`; a hold of the same name is replaced. Factors outside 0..1 are clamped.
    void hold(std::string_view name, float factor, double realSeconds);
    // Ends the hold `name` now (nothing when there is none).
    void release(std::string_view name);
    // Whether a hold of that name is running.
    bool holding(std::string_view name) const;
    // The game's own scale, the one the holds lie over.
    float baseScale() const;
    // Ends holds whose time is up and applies the scale (the Services system runs it each frame).
    void tick();
    // Drops every hold without touching the time scale (tests).
    void reset();

private:
    struct Hold {
        std::string name;
        float factor;
        double until;  // real time since start-up
    };
    void apply();

    std::vector<Hold> holds_;
    float base_ = 1;
    float applied_ = -1;  // the scale last written, -1 before any
};

// The process-wide time effects; the first use adds their Services-phase system.
TimeEffects& timeEffects();

}  // namespace vp

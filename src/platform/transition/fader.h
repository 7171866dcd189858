// The shared screen fader: one cover over the whole picture, driven by a queue of steps (fades,
// actions, waits) that run in order in real time, so they keep going at time scale 0. The window
// draws the cover with colour() at alpha().
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace vp {

class Fader {
public:
    // The colour a fade-out uses when none is given.
    static constexpr Color kDefaultColour{0, 0, 0, 1};

    // Queues a fade of the screen to `colour` (alpha 1) over `duration` real seconds.
    Fader& fadeOut(double duration, Color colour = kDefaultColour);
    // Queues a fade of the cover back to clear (alpha 0) over `duration` real seconds.
    Fader& fadeIn(double duration);
    // Queues a call run once when the queue reaches it (it takes no time).
    Fader& action(std::function<void()> run);
    // Queues a pause of `seconds` real seconds before the next step.
    Fader& wait(double seconds);

    // Drops every queued step and the running one; the cover stays where it is.
    void clear();
    // Drops every step and takes the cover off at once (tests, scene resets).
    void reset();
    // Whether a step is running or queued.
    bool isBusy() const { return !steps_.empty(); }
    // How much the cover hides the picture, 0 (clear) .. 1 (covered).
    float alpha() const { return alpha_; }
    // The cover's colour (its own alpha channel is the colour's; multiply by alpha() to draw).
    Color colour() const { return colour_; }
    // Steps still queued, the running one included.
    size_t pendingSteps() const { return steps_.size(); }

    // Runs the queue for `realDt` seconds; time left over by a finished step goes to the next.
    void advance(double realDt);

private:
    enum class Kind { FadeTo, Action, Wait };
    struct Step {
        Kind kind = Kind::Wait;
        double duration = 0;
        float targetAlpha = 0;
        Color colour{};
        bool recolour = false;
        std::function<void()> run;
        // Filled in when the step starts.
        bool started = false;
        double elapsed = 0;
        float startAlpha = 0;
        Color startColour{};
    };
    void begin(Step& s);

    std::deque<Step> steps_;
    float alpha_ = 0;
    Color colour_ = kDefaultColour;
    unsigned generation_ = 0;  // bumped by clear(), so an action that clears stops the walk
};

// The process-wide fader.
Fader& fader();
// Adds the fader's system to the frame (Render phase, real time); safe to call again.
void installFader();

}  // namespace vp

/*
 * Runs a queue of fades, waits and actions against real time. The builder methods just append
 * steps and return the fader for chaining; advance() consumes them from the front and updates the
 * cover's alpha and colour. A step reads its starting values when it begins, not when queued, so
 * it continues from wherever the steps before it left the cover.
 */
#include "platform/transition/fader.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace vp {

namespace {
// Negative, NaN and infinite durations become 0, which makes the step finish the first time it is
// reached.
double safeDuration(double d) { return std::isfinite(d) && d > 0 ? d : 0; }
Color mix(Color a, Color b, float t) {
    return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
}  // namespace

Fader& Fader::fadeOut(double duration, Color colour) {
    Step s;
    s.kind = Kind::FadeTo;
    s.duration = safeDuration(duration);
    s.targetAlpha = 1;
    s.colour = colour;
    s.recolour = true;
    steps_.push_back(std::move(s));
    return *this;
}

// Leaves recolour off, so the cover clears in the colour it already has.
Fader& Fader::fadeIn(double duration) {
    Step s;
    s.kind = Kind::FadeTo;
    s.duration = safeDuration(duration);
    s.targetAlpha = 0;
    steps_.push_back(std::move(s));
    return *this;
}

Fader& Fader::action(std::function<void()> run) {
    Step s;
    s.kind = Kind::Action;
    s.run = std::move(run);
    steps_.push_back(std::move(s));
    return *this;
}

Fader& Fader::wait(double seconds) {
    Step s;
    s.kind = Kind::Wait;
    s.duration = safeDuration(seconds);
    steps_.push_back(std::move(s));
    return *this;
}

// The new generation tells an advance() that is in the middle of an action that its queue is gone.
void Fader::clear() {
    steps_.clear();
    ++generation_;
}

void Fader::reset() {
    clear();
    alpha_ = 0;
    colour_ = kDefaultColour;
}

void Fader::begin(Step& s) {
    s.started = true;
    s.elapsed = 0;
    s.startAlpha = alpha_;
    s.startColour = colour_;
    // Over a clear screen the new colour shows from the first moment; over a cover it blends.
    if (s.recolour && alpha_ <= 0) s.startColour = colour_ = s.colour;
}

void Fader::advance(double realDt) {
    double left = std::isfinite(realDt) && realDt > 0 ? realDt : 0;
    unsigned generation = generation_;
    // Bounded, so actions that keep queueing actions cannot hold the frame forever.
    size_t budget = steps_.size() + 64;
    // With 3 steps queued at most 67 are handled; what remains waits for the next frame.
    while (!steps_.empty() && budget-- > 0) {
        Step& s = steps_.front();
        if (s.kind == Kind::Action) {
            // The call is moved out and its step popped first, since `s` refers into the queue and
            // the action may clear it. Inside the action, isBusy() and pendingSteps() no longer
            // count it.
            std::function<void()> run = std::move(s.run);
            steps_.pop_front();
            if (run) run();
            // Steps the action queued after clearing start at the next advance().
            if (generation != generation_) return;  // the action cleared the queue
            continue;
        }
        if (!s.started) begin(s);
        // With 0.1 s left of a fade and a frame of 0.25 s, the fade takes 0.1 and the next step
        // gets 0.15. Once `left` is 0, zero-length steps and actions still run, until a step that
        // needs time stops the loop.
        double take = std::min(left, s.duration - s.elapsed);
        s.elapsed += take;
        left -= take;
        if (s.kind == Kind::FadeTo) {
            // A zero duration goes straight to the end and avoids dividing 0 by 0.
            float t = s.duration > 0 ? static_cast<float>(s.elapsed / s.duration) : 1.0f;
            alpha_ = lerp(s.startAlpha, s.targetAlpha, t);
            if (s.recolour) colour_ = mix(s.startColour, s.colour, t);
        }
        if (s.elapsed < s.duration) return;  // still running: the frame's time is used up
        // Sets the exact end values, so no interpolation rounding stays in the cover.
        if (s.kind == Kind::FadeTo) {
            alpha_ = s.targetAlpha;
            if (s.recolour) colour_ = s.colour;
        }
        steps_.pop_front();
    }
}

Fader& fader() {
    static Fader f;
    return f;
}

void installFader() {
    // Removing the old system first keeps a second call from advancing the queue twice a frame.
    engine().removeSystem("fader");
    engine().addSystem(Phase::Render, "fader", [] { fader().advance(engine().time().unscaledDeltaTime); });
}

}  // namespace vp

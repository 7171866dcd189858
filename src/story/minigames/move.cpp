/*
 * Drives the pick with two parameters, `t` for the slide and `u` for the jump, of which one
 * advances per frame. Each runs back and forth between 0 and 1, is shaped by a curve and becomes a
 * screen position between markers. A press sets `VerticalMove`, which holds `t` until the jump is
 * over, so the slide goes on from where it stopped.
 */
#include "story/minigames/move.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "story/minigames/mini_game_support.h"

namespace vorthane {

namespace {

constexpr float kStickUp = 0.5f;

float eased(const std::vector<vp::Curve>& curves, int index, float t) {
    if (index < 0 || static_cast<size_t>(index) >= curves.size()) return t;  // no curve: straight
    return curves[static_cast<size_t>(index)].evaluate(t);
}

}  // namespace

void Move::start() {
    pickCurve();
    initY = minigame::screenPosition(object()).y;
    if (!startPos || !EndPos || !heightPos) vp::log::error("Move: a marker of " + object()->name + " is missing, it stays put");
}

void Move::pickCurve() { random = Behavior.empty() ? 0 : vp::random::range(0, static_cast<int>(Behavior.size())); }

bool Move::jumpPressed() {
    const vp::Input& in = vp::input();
    const bool stick = in.getAxisRaw("Joypad Up-Down") >= kStickUp || in.virtualStick().y >= kStickUp;
    const bool stickPushed = stick && !stickUp_;
    // Stored before the return, whose `||` chain may stop early, so the stick's last state is
    // right on each call. A stick held up counts once and must drop below 0.5 before it counts
    // again.
    stickUp_ = stick;
    return in.mouseButtonDown(0) || in.getKeyDown(vp::Key::Space) || in.getKeyDown(vp::Key::UpArrow) ||
           in.getKeyDown(vp::Key::W) || in.getKeyDown(vp::Key::JoystickButton0) || stickPushed;
}

void Move::update() {
    const auto dt = static_cast<float>(vp::engine().time().deltaTime);
    if (minigame::paused()) return;  // the pick is frozen and takes no taps
    vp::SceneObject* self = object();
    if (startPos && EndPos && heightPos) {
        if (!VerticalMove) {
            // At the default 0.35 a second a sweep takes about 2.9 s. `t` can pass an end by part
            // of a frame, hence the clamp before the curve; the outer clamp keeps a curve that
            // overshoots from carrying the pick past a marker.
            t += reverse * dt * SpeedMultiplayer;
            const float k = std::clamp(eased(Behavior, random, std::clamp(t, 0.0f, 1.0f)), 0.0f, 1.0f);
            const vp::Vec2 a = minigame::screenPosition(startPos.get()), b = minigame::screenPosition(EndPos.get());
            minigame::setScreenPosition(self, a + (b - a) * k);
            if (t >= 1) {
                reverse = -1;
                pickCurve();
            } else if (t <= 0) {
                reverse = 1;
                pickCurve();
            }
        } else {
            u += up * dt * VSpeedMultiplayer;
            const float k = std::clamp(VerticalBehavior.evaluate(std::clamp(u, 0.0f, 1.0f)), 0.0f, 1.0f);
            const float top = minigame::screenPosition(heightPos.get()).y;
            // x stays where the slide left the pick; only y moves, between the resting height and
            // the marker's.
            vp::Vec2 p = minigame::screenPosition(self);
            p.y = initY + (top - initY) * k;
            minigame::setScreenPosition(self, p);
            if (u >= 1) {
                up = -1;
            } else if (u <= 0) {
                up = 1;
                VerticalMove = false;
            }
        }
    }
    if (jumpPressed()) {
        u = 0;
        VerticalMove = true;
    }
}

VP_REGISTER(Move) {
    type.base<vp::Behaviour>()
        .VP_FIELD(Behavior)
        .VP_FIELD(VerticalBehavior)
        .VP_FIELD(startPos)
        .VP_FIELD(EndPos)
        .VP_FIELD(heightPos)
        .VP_FIELD(SpeedMultiplayer)
        .VP_FIELD(VSpeedMultiplayer)
        .VP_FIELD(random)
        .VP_METHOD(jumping);
}

}  // namespace vorthane

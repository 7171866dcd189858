// The driver's controller command: `stick X Y` holds the on-screen movement stick at a value
// through the input model (`stick 0 0` releases it), delivered in the next frame's input phase.
#include <cmath>
#include <string>

#include "app/driver.h"
#include "platform/input/input.h"

namespace vp {

namespace {

Answer stick(Driver& d, const Driver::Args& a) {
    if (a.size() != 2) return Answer::error("usage: stick X Y");
    auto x = script::readNumber(a[0]), y = script::readNumber(a[1]);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return Answer::error("stick takes two numbers, got " + a[0] + " " + a[1]);
    Vec2 value(static_cast<float>(*x), static_cast<float>(*y));
    d.queueInput([value] { input().setVirtualStick(value); });
    d.runFrames(1);
    return Answer::done();
}

const bool kControllerCommands = Driver::addCommandSet([](Driver& d) { d.addCommand("stick", stick); });

}  // namespace

}  // namespace vp

/*
 * Turns a key press or a button call into a switch between frozen and running game time, with
 * `paused_` making each switch happen once.
 */
#include "story/minigames/mini_game_pause.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

void show(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

}  // namespace

void MiniGamePause::Pause() {
    if (paused_) return;
    paused_ = true;
    vp::engine().setTimeScale(0);
    show(overlay, true);
}

void MiniGamePause::Resume() {
    // onDisable calls this whenever the panel closes, so the guard matters: without it, closing an
    // unpaused panel would set the time scale to 1 even where other code had stopped it.
    if (!paused_) return;
    paused_ = false;
    vp::engine().setTimeScale(1);
    show(overlay, false);
}

void MiniGamePause::onEnable() {
    paused_ = false;
    show(overlay, false);
}

void MiniGamePause::update() {
    const vp::Input& in = vp::input();
    if (!in.getKeyDown(vp::Key::Escape) && !in.getKeyDown(vp::Key::JoystickButton7)) return;
    if (paused_) Resume();
    else Pause();
}

void MiniGamePause::onDisable() { Resume(); }

VP_REGISTER(MiniGamePause) {
    type.base<vp::Behaviour>().VP_FIELD(overlay).VP_METHOD(Pause).VP_METHOD(Resume).VP_METHOD(paused);
}

}  // namespace vorthane

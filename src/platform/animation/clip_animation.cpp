/*
 * Plays one clip at a time on its object: play() picks the clip and resets the clock, then each
 * advance() moves the clock, samples the pose through a BoundClip and fires the events just
 * crossed. The resolved curves stay in bound_ after stop(), so replaying a clip need not resolve
 * them again. time_ runs on unwrapped; it is wrapped or clamped only for sampling, because
 * fireEvents expects the unwrapped stretch.
 */
#include "platform/animation/clip_animation.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

bool ClipAnimation::play(std::string_view name) {
    AnimationClip* chosen = nullptr;
    if (name.empty()) {
        chosen = clip.get();
    } else {
        if (clip && clip->name == name) chosen = clip.get();
        // The default clip wins over a listed one of the same name, and the first match in the
        // list wins over later ones.
        for (size_t i = 0; !chosen && i < clips.size(); ++i)
            if (clips[i] && clips[i]->name == name) chosen = clips[i].get();
    }
    if (!chosen) {
        log::error("ClipAnimation on \"" + (object() ? object()->path() : std::string("?")) + "\": no clip " +
                   (name.empty() ? std::string("to play by default") : "\"" + std::string(name) + "\""));
        return false;
    }
    playing_ = chosen;
    time_ = 0;
    fresh_ = true;
    return true;
}

void ClipAnimation::stop() {
    playing_ = nullptr;
    time_ = 0;
}

bool ClipAnimation::isPlayingClip(std::string_view name) const {
    const AnimationClip* c = playing_.get();
    return c && c->name == name;
}

std::string ClipAnimation::playingClipName() const {
    const AnimationClip* c = playing_.get();
    return c ? c->name : std::string();
}

bool ClipAnimation::loops(const AnimationClip& c) const {
    return wrapMode == ClipWrap::Default ? c.loop : wrapMode == ClipWrap::Loop;
}

void ClipAnimation::advance(double dt) {
    AnimationClip* c = playing_.get();
    SceneObject* root = object();
    if (!c || !root) return;
    const bool loop = loops(*c);
    const double length = c->length;
    const double step = dt * speed;
    const double from = time_;
    time_ += step;
    const bool fromStart = fresh_;
    // A zero step leaves the flag set, so events at time 0 still fire on the first step that moves
    // forward.
    if (step > 0) fresh_ = false;
    const bool finished = !loop && time_ >= length && step > 0;
    double t = time_;
    // Floor also brings a negative time into the clip: -0.25 in a 1 second loop gives -0.25 + 1 =
    // 0.75.
    if (loop && length > 0) t -= std::floor(t / length) * length;
    else t = std::clamp(t, 0.0, length);
    BoundClip::findOrBind(bound_, c, root).sample(static_cast<float>(t));
    // Sampling comes first, so handlers run with the new pose in place. A zero or backward step
    // fires no events.
    if (step > 0) BoundClip::fireEvents(c, root, from, time_, fromStart, loop);
    // Played once: stops on its last frame, unless an event started something else meanwhile.
    if (finished && playing_.get() == c && time_ >= length) playing_ = nullptr;
}

void ClipAnimation::liveChanged(bool nowLive) {
    if (nowLive) {
        animation().add(this);
        if (playAutomatically && clip) play({});
    } else {
        animation().remove(this);
    }
}

VP_REGISTER(ClipWrap) { type.VP_ENUM(Default).VP_ENUM(Once).VP_ENUM(Loop); }

VP_REGISTER(ClipAnimation) {
    type.base<Component>()
        .VP_FIELD(clip).VP_FIELD(clips).VP_FIELD(playAutomatically).VP_FIELD(wrapMode).VP_FIELD(speed)
        .VP_FIELD(unscaledTime)
        .VP_METHOD(play).VP_METHOD(playDefault).VP_METHOD(stop).VP_METHOD(isPlaying).VP_METHOD(isPlayingClip)
        .VP_METHOD(playingClipName).VP_METHOD(rebind)
        .method<&Self::play>("Play").method<&Self::stop>("Stop");
}

}  // namespace vp

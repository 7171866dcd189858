// ClipAnimation: a simple player of one clip at a time, picked from a default clip and a list.
// It samples in the animation phase (game time unless `unscaledTime`) and fires the clip's
// events; a clip played once stops on its last frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/bound_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vp {

// How a clip player wraps at the end of its clip.
enum class ClipWrap : uint8_t { Default, Once, Loop };  // Default: as the clip's loop flag

class ClipAnimation : public Component {
public:
    Ref<AnimationClip> clip;                // the default clip
    std::vector<Ref<AnimationClip>> clips;  // further clips play(name) can pick
    bool playAutomatically = true;          // play the default clip each time it comes on
    ClipWrap wrapMode = ClipWrap::Default;
    float speed = 1;
    bool unscaledTime = false;

    // Plays the clip of that name from its start (the default clip for ""); false with an
    // error line when it has none of that name.
    bool play(std::string_view name);
    // Plays the default clip from its start.
    bool playDefault() { return play({}); }
    // Stops; the object keeps the pose last sampled.
    void stop();
    bool isPlaying() const { return playing_ != nullptr; }
    // Whether the clip of that name is the one playing.
    bool isPlayingClip(std::string_view name) const;
    // The playing clip's name, "" when stopped.
    std::string playingClipName() const;
    // Seconds since the playing clip started (not wrapped).
    double time() const { return time_; }

    // Forgets the resolved curve targets; they are resolved again on the next sample.
    void rebind() { bound_.clear(); }
    // One step of `dt` seconds: time, sampling, events (the animation system calls it).
    void advance(double dt);

protected:
    void liveChanged(bool nowLive) override;

private:
    bool loops(const AnimationClip& c) const;

    Ref<AnimationClip> playing_;
    double time_ = 0;
    bool fresh_ = true;
    std::vector<BoundClip> bound_;
};

}  // namespace vp

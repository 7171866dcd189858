// BoundClip: a clip's curves resolved once against one animated object (targets and field
// addresses cached behind handles), so sampling is a walk over ready slots; and the clip's
// animation events fired over a stretch of playback.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class SceneObject;
class Component;
struct TypeDesc;

class BoundClip {
public:
    // Resolves every curve of `clip` against `root`; a curve whose object, component or field
    // does not exist logs one error (naming the clip, the object and the curve) and is skipped
    // from then on.
    void bind(AnimationClip* clip, SceneObject* root);
    // The clip and the object it was bound to (nullptr once either is gone).
    AnimationClip* clip() const { return clip_.get(); }
    SceneObject* root() const { return root_.get(); }
    // Curves that resolved / that were skipped.
    size_t boundCount() const { return slots_.size(); }
    size_t skippedCount() const { return skipped_; }

    // Writes every bound curve's value at clip time `t` (seconds) into its target. Targets that
    // have been destroyed since binding are passed over.
    void sample(float t);

    // Fires the events crossed while playback went from `from` to `to` (seconds since playback
    // began, not wrapped; to > from): events in (from, to], or [from, to] when `fromStart`.
    // Looping, each event fires once per pass, the pass across the wrap included; a stretch of a
    // whole pass or more fires each event once. Not looping, times past the length are held.
    // Calls go to every behaviour of the root object that has the method, as messages do.
    // Static, so that a handler may rebind the player that owns this entry.
    static void fireEvents(AnimationClip* clip, SceneObject* root, double from, double to, bool fromStart, bool loop);

    // The entry of `list` bound to `clip` on `root`, binding a new one when there is none.
    // Entries whose clip is gone are dropped.
    static BoundClip& findOrBind(std::vector<BoundClip>& list, AnimationClip* clip, SceneObject* root);

private:
    enum class Kind : uint8_t { Position, Euler, Scale, Active, Float, Double, Int, Bool, Channel, Other };
    struct Slot {
        const Curve* curve = nullptr;
        Kind kind = Kind::Float;
        uint8_t axis = 0;              // position / euler / scale axis
        int16_t euler = -1;            // index into eulers_
        Ref<SceneObject> object;       // transform and active targets
        Ref<Component> component;      // field targets
        void* address = nullptr;       // the field (or the channel inside it)
        const TypeDesc* desc = nullptr;  // Other: written through the registry
    };
    // Rotation targets, gathered so that one write sets every animated axis together.
    struct EulerTarget {
        Ref<SceneObject> object;
        Vec3 values{0, 0, 0};
        Vec3 written{0, 0, 0};
        Quat writtenRotation{1, 0, 0, 0};
        bool hasWritten = false;
        uint8_t mask = 0;
    };
    bool resolve(const ClipCurve& curve, SceneObject* root, Slot& out, std::string& reason);
    static void fire(const Ref<AnimationClip>& clip, SceneObject* root, const ClipEvent& event);

    Ref<AnimationClip> clip_;
    Ref<SceneObject> root_;
    std::vector<Slot> slots_;
    std::vector<EulerTarget> eulers_;
    size_t skipped_ = 0;
};

}  // namespace vp

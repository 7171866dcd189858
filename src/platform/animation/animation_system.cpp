/*
 * Keeps handles to the live animators and clip players and moves them on once a frame. The
 * components add and remove themselves; update() then walks both lists, players before animators,
 * and hands each one the frame's scaled or real time step. The lists do not own their entries, so
 * the handle of a destroyed component turns empty and is dropped at a later removal or update.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/clip_animation.h"
#include "platform/engine/engine.h"

namespace vp {

namespace {

template <class T>
void addTo(std::vector<Ref<T>>& list, T* item) {
    // Adding twice keeps one entry; two would advance the component twice a frame.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == item; }),
               list.end());
}

// Runs `step` on every entry that is still live, over a snapshot: a step may switch players
// on or off, or destroy them.
template <class T, class Step>
void advanceAll(std::vector<Ref<T>>& list, Step step) {
    const std::vector<Ref<T>> snapshot = list;
    for (const Ref<T>& r : snapshot)
        if (T* item = r.get(); item && item->live()) step(*item);
    // A step may have destroyed components, so empty handles are cleared after the walk.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

}  // namespace

AnimationSystem& animation() {
    static AnimationSystem* system = new AnimationSystem();  // never destroyed: components may outlive statics
    return *system;
}

void AnimationSystem::add(Animator* a) { addTo(animators_, a); }
void AnimationSystem::remove(Animator* a) { removeFrom(animators_, a); }
void AnimationSystem::add(ClipAnimation* p) { addTo(players_, p); }
void AnimationSystem::remove(ClipAnimation* p) { removeFrom(players_, p); }

void AnimationSystem::update() {
    const Time& time = engine().time();
    advanceAll(players_, [&](ClipAnimation& p) { p.advance(p.unscaledTime ? time.unscaledDeltaTime : time.deltaTime); });
    advanceAll(animators_, [&](Animator& a) { a.advance(a.unscaledTime ? time.unscaledDeltaTime : time.deltaTime); });
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return bool(r); }));
}

size_t AnimationSystem::clipPlayerCount() const {
    return static_cast<size_t>(std::count_if(players_.begin(), players_.end(), [](const Ref<ClipAnimation>& r) { return bool(r); }));
}

void installAnimation() {
    // Taken out first, so a second call replaces the entry instead of adding another that would
    // advance everything twice a frame.
    engine().removeSystem("animation");
    engine().addSystem(Phase::Animation, "animation", [] { animation().update(); });
}

}  // namespace vp

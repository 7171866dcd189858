// LevelEndMoment: the seconds between a completed level and its panel, staged as a win. The HUD's
// controls hide, the prisoner stands in a win pose on a lit stage of his own (outside the level
// root, whose content the level manager hides), the camera swings round him, and the cash and
// experience count up to their new totals.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class LevelEndMoment : public vp::Behaviour {
public:
    // The scene's win stage.
    static inline vp::Ref<LevelEndMoment> Instance;

    // The stage set put under the prisoner for the moment (hidden until then).
    vp::Ref<vp::SceneObject> backdrop;
    // The HUD controls hidden from the moment on.
    std::vector<vp::Ref<vp::SceneObject>> controls;
    // The banner with the two counters (hidden until the moment).
    vp::Ref<vp::SceneObject> banner;
    vp::Ref<vp::Text> cashText;
    vp::Ref<vp::Text> expText;
    // Seconds of game time the counters take to reach their totals.
    float countSeconds = 2.5f;
    // How far the camera swings round the prisoner (degrees), and in how long (seconds).
    float swingDegrees = 200.0f;
    float swingSeconds = 4.0f;

    // Registers (a second stage removes its object).
    void awake() override;
    // Frees the Instance slot when this is the registered stage.
    void onDestroy() override;

    // Stages the win for `player`; the counters run from the old totals to the new ones. A second
    // call while it plays does nothing.
    void play(vp::SceneObject* player, int cashFrom, int cashTo, int expFrom, int expTo);
    // Whether the moment has begun (it lasts until the scene goes).
    bool playing() const { return playing_; }
    // The counter texts for a value: "CASH 1200", "EXP 625".
    static std::string cashLine(int value);
    static std::string expLine(int value);

private:
    vp::Routine countUp(int cashFrom, int cashTo, int expFrom, int expTo);
    vp::Routine swing();
    bool playing_ = false;
};

}  // namespace vorthane

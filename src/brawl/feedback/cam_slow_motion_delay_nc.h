// CamSlowMotionDelayNC: a short slow motion on heavy blows, and the hit-stop of a few frames on
// every landed one. Both lie over the game's own time scale (platform time effects), so they
// never clobber each other or a pause, and the scale comes back exactly.
#pragma once

#include "platform/engine/behaviour.h"

namespace vorthane {

class CamSlowMotionDelayNC : public vp::Behaviour {
public:
    float slowMotionTimeScale = 0.2f;  // the scale during slow motion
    float hitStopTimeScale = 0.05f;    // the scale during a hit-stop (nearly frozen)
    float hitStopTime = 0.05f;         // real seconds of a landed blow's hit-stop
    float heavyHitStopTime = 0.11f;    // real seconds of a knockdown's hit-stop

    // Runs the game at slowMotionTimeScale for `duration` real seconds; a new one replaces a running one.
    void StartSlowMotionDelay(float duration);
    // Freezes the game almost still for a landed blow (heavy: a knockdown) in real time.
    void StartHitStop(bool heavy);
    // Whether slow motion runs now.
    bool slowMotionActive() const;
};

// The main camera's slow motion, or nullptr.
CamSlowMotionDelayNC* mainSlowMotion();

}  // namespace vorthane

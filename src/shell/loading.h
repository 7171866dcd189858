// Loading: the loading screen of scene 1. It silences the sound manager, slides its filler in
// over an optional delay and then loads the next scene asynchronously.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/image.h"

namespace vorthane {

class Loading : public vp::Behaviour {
public:
    // The filler bar.
    vp::Ref<vp::Image> loadingFiller;
    // Wait TimeDelay seconds (sliding the filler home) before loading.
    bool tempDelay = false;
    // Seconds waited so far, and how long to wait.
    float tempDelayTimer = 0;
    float TimeDelay = 0;

    // Fill 0, both players stopped, and the load started unless there is a delay.
    void onEnable() override;
    // During the delay: counts time and slides the filler toward x = 0 (a UI filler by its
    // anchored position); then starts the load.
    void update() override;

    // Loads the next scene index asynchronously and waits for it.
    vp::Routine loadRoutine();
};

}  // namespace vorthane

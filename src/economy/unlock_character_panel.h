// UnlockCharacterPanel: a count-down panel that starts a rewarded video by itself after a few
// seconds of real time and passes its reward callback on.
#pragma once

#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class UnlockCharacterPanel : public vp::Behaviour {
public:
    // The count-down message.
    vp::Ref<vp::Text> msg;
    // Seconds left before the video starts.
    int i = 5;
    // The reward callback handed to the video.
    std::function<void()> Reward;

    // Counts down in real time, then asks for the video and closes.
    void onEnable() override;
    // i = 5 and the panel closes.
    void Nothanks();

private:
    vp::Routine count();
};

}  // namespace vorthane

// SoundChange: a trigger zone in a secret-mode stage that switches the stage's music to the boss
// music when the player walks in, once.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class SoundChange : public vp::Behaviour {
public:
    // The name of the music the zone switches to.
    static inline std::string BosssMusic = "BossMusic";

    // The stage root objects, by stage index; each carries its stage's music source.
    std::vector<vp::Ref<vp::SceneObject>> AllLevels;
    // The current stage index (stored "PosNum", read on the first frame).
    int Pos = 0;

    // Reads the current stage from the store.
    void start() override;
    // The player walked in: the music switches 0.5 s later, and the zone's box trigger goes off.
    void onTriggerEnter(vp::Collider* other) override;
    // Silences stage Pos's own music and asks the "AudioPlayer" object to play BosssMusic.
    void SoundChanger();
};

}  // namespace vorthane

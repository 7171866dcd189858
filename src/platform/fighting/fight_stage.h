// FightStage: marks a stage of the fighting-game engine's catalogue — an arena object in the
// scene, shown only while a battle is fought on it — with its name, music, picture and the CPU
// that waits there.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/sprite.h"

namespace vp::fighting {

class FightStage : public Behaviour {
public:
    // The stage's name as menus show it.
    std::string stageName;
    // Music of a battle here (none: the music already playing stays).
    Ref<AudioClip> music;
    // Its picture on the loading screen, and the colour that tints it.
    Ref<Sprite> screenshot;
    Color screenshotColor{1, 1, 1, 1};
    // The CPU's level here (0..9) and the fighter it plays when player 2 chose none.
    int cpuLevel = 0;
    std::string opponent;
};

}  // namespace vp::fighting

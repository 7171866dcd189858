/*
 * Plays a clip from onEnable, so re-enabling the component sounds it again; without a source or a
 * clip nothing plays.
 */
#include "brawl/stage/boss_music_short.h"

#include "platform/reflect/registry.h"

namespace vorthane {

void BossMusicShort::onEnable() {
    if (!BossSound) BossSound = object()->getComponent<vp::AudioSource>();
    if (BossSound && BossClip) BossSound->playOneShot(BossClip);
}

VP_REGISTER(BossMusicShort) { type.base<vp::Behaviour>().VP_FIELD(BossSound).VP_FIELD(BossClip); }

}  // namespace vorthane

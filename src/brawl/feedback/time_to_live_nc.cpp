/*
 * Ties short-lived effects to their object: one behaviour removes it after a delay, the other
 * gives it a sound at the start.
 */
#include "brawl/feedback/time_to_live_nc.h"

#include "brawl/feedback/audio_player_nc.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vorthane {

// The method is passed by name, so renaming DestroyGO means changing this string too.
void TimeToLiveNC::start() { invoke("DestroyGO", LifeTime); }

void TimeToLiveNC::DestroyGO() { vp::engine().destroy(object()); }

void PlaySFXOnStartNC::start() {
    GlobalAudioPlayerNC::PlaySFXAtPosition(sfx, object()->transform().position(), object());
}

VP_REGISTER(TimeToLiveNC) { type.base<vp::Behaviour>().VP_FIELD(LifeTime).VP_METHOD(DestroyGO); }
VP_REGISTER(PlaySFXOnStartNC) { type.base<vp::Behaviour>().VP_FIELD(sfx); }

}  // namespace vorthane

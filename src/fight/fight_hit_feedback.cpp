/*
 * Turns battle events into sounds, sparks and camera shakes. start finds a runner and registers
 * one listener with it; the listener receives batches of events, which onEvents passes on one by
 * one in their order and onEvent sorts by kind. Events flow one way, from the battle to the
 * display, and are read-only here.
 */
#include "fight/fight_hit_feedback.h"

#include "brawl/feedback/audio_player_nc.h"  // meets: the beat 'em up's named sounds
#include "brawl/feedback/cam_shake_nc.h"     // meets: the beat 'em up's camera shake
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/fighting/battle_runner.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

using vp::fighting::BattleEvent;

void FightHitFeedback::start() {
    vp::fighting::BattleRunner* r = runner.get();
    // A runner set in the field wins; the search is only a fallback.
    if (!r) r = vp::engine().findObjectOfType<vp::fighting::BattleRunner>(true);
    if (!r) {
        vp::log::error("FightHitFeedback: no battle runner, the battle stays silent");
        return;
    }
    // The flag is set only once a runner is found, so a repeated start can't register a second
    // listener and double the sounds.
    if (listening_) return;
    listening_ = true;
    // The listener may outlive this component, so it holds a handle and checks it on each call;
    // events are also dropped while the component is disabled.
    vp::Ref<FightHitFeedback> self = this;
    r->listen([self](std::span<const BattleEvent> events) {
        if (FightHitFeedback* f = self.get(); f && f->isActiveAndEnabled()) f->onEvents(events);
    });
}

void FightHitFeedback::onEvents(std::span<const BattleEvent> events) {
    for (const BattleEvent& e : events) onEvent(e);
}

void FightHitFeedback::onEvent(const BattleEvent& e) {
    // Battle points arrive in millimetres: x = 1500 and y = 900 become (1.5, 0.9, 0).
    const vp::Vec3 at = worldOf(e.x, e.y);
    switch (e.kind) {
        case BattleEvent::Kind::RoundStart: GlobalAudioPlayerNC::PlaySFX(roundStartSFX); break;
        case BattleEvent::Kind::Hit: {
            // The threshold itself counts as heavy: with heavyDamage at 90, a value of 90 shakes
            // the camera and 89 does not.
            const bool heavy = e.value >= heavyDamage;
            GlobalAudioPlayerNC::PlaySFXAtPosition(heavy ? heavyHitSFX : hitSFX, at);
            spark(hitSpark, at);
            if (heavy) shake(hitShake);
            break;
        }
        case BattleEvent::Kind::Block:
            GlobalAudioPlayerNC::PlaySFXAtPosition(blockSFX, at);
            spark(blockSpark, at);
            break;
        case BattleEvent::Kind::Throw:
            GlobalAudioPlayerNC::PlaySFXAtPosition(throwSFX, at);
            shake(hitShake);
            break;
        case BattleEvent::Kind::ThrowTech: GlobalAudioPlayerNC::PlaySFXAtPosition(throwSFX, at); break;
        case BattleEvent::Kind::Super: GlobalAudioPlayerNC::PlaySFXAtPosition(superSFX, at); break;
        case BattleEvent::Kind::Ko:
            GlobalAudioPlayerNC::PlaySFXAtPosition(koSFX, at);
            GlobalAudioPlayerNC::PlaySFXAtPosition(koVoiceSFX, at);
            shake(koShake);
            break;
        case BattleEvent::Kind::RoundEnd:
        case BattleEvent::Kind::MatchEnd: break;
    }
}

void FightHitFeedback::spark(const std::string& name, vp::Vec3 at) {
    // An empty name means no spark is wanted; a name that loads no template shows nothing either.
    if (name.empty()) return;
    if (vp::SceneObject* original = vp::resources().loadTemplate(name))
        vp::engine().instantiate(*original, at, vp::Quat(1, 0, 0, 0));
}

void FightHitFeedback::shake(float intensity) {
    if (CamShakeNC* s = mainCamShake()) s->Shake(intensity);
}

VP_REGISTER(FightHitFeedback) {
    type.base<vp::Behaviour>()
        .VP_FIELD(runner)
        .VP_FIELD(hitSFX)
        .VP_FIELD(heavyHitSFX)
        .VP_FIELD(blockSFX)
        .VP_FIELD(throwSFX)
        .VP_FIELD(superSFX)
        .VP_FIELD(koSFX)
        .VP_FIELD(koVoiceSFX)
        .VP_FIELD(roundStartSFX)
        .VP_FIELD(hitSpark)
        .VP_FIELD(blockSpark)
        .VP_FIELD(heavyDamage)
        .VP_FIELD(hitShake)
        .VP_FIELD(koShake);
}

}  // namespace vorthane

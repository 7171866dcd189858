/*
 * Turns a player's entry into a delayed change of music. onTriggerEnter filters the collider,
 * schedules SoundChanger by name and disables the zone's box, which is what makes the zone fire
 * once. SoundChanger then uses the stage index that start read, so start must have run before it.
 */
#include "shell/sound_change.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/value.h"
#include "shell/progress_keys.h"

namespace vorthane {

namespace {

constexpr double kSwitchDelay = 0.5;

// The tag may sit on the collider's own object or on the object of the rigidbody it belongs to, so
// an untagged limb counts when its body is tagged.
bool isPlayer(const vp::Collider* other) {
    if (!other || !other->object()) return false;
    if (other->object()->compareTag("Player")) return true;
    const vp::Rigidbody* body = other->attachedRigidbody();
    return body && body->object() && body->object()->compareTag("Player");
}

}  // namespace

void SoundChange::start() { Pos = vp::prefs().getInt(keys::kPosNum); }

void SoundChange::onTriggerEnter(vp::Collider* other) {
    if (!isPlayer(other)) return;
    invoke("SoundChanger", kSwitchDelay);
    if (auto* box = object()->getComponent<vp::BoxCollider>()) box->setEnabled(false);
    else vp::log::error("SoundChange: no box trigger on " + object()->name + " to switch off");
}

void SoundChange::SoundChanger() {
    // The index comes from the store, so it is checked before use: with three stage roots, 3 fails
    // the size test. A missing root or source is logged, and the boss music is still requested
    // below.
    if (Pos >= 0 && Pos < static_cast<int>(AllLevels.size()) && AllLevels[Pos]) {
        if (auto* music = AllLevels[Pos]->getComponent<vp::AudioSource>()) music->setEnabled(false);
        else vp::log::error("SoundChange: stage " + std::to_string(Pos) + " has no music source");
    } else {
        vp::log::error("SoundChange: no stage root " + std::to_string(Pos) + ", its music left on");
    }
    vp::SceneObject* player = vp::engine().find("AudioPlayer");
    if (!player) {
        vp::log::error("SoundChange: no AudioPlayer, boss music skipped");
        return;
    }
    const vp::Value name(BosssMusic);
    vp::engine().sendMessage(player, "playMusic", &name, true);
}

VP_REGISTER(SoundChange) {
    type.base<vp::Behaviour>().VP_STATIC(BosssMusic).VP_FIELD(AllLevels).VP_FIELD(Pos).VP_METHOD(SoundChanger);
}

}  // namespace vorthane

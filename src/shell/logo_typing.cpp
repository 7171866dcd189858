/*
 * Picks the logo's sounds from a flag held in two places: the static isFirst, shared by all
 * instances, and the animator's bool. onEnable is the one point where the first is copied to the
 * second, so a change made by the blast or the animation's end reaches playTypingEffect after the
 * next enable.
 */
#include "shell/logo_typing.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "shell/sound_manager.h"

namespace vorthane {

namespace {

constexpr const char* kIsFirst = "isFirst";

// Takes a pointer to member so that a caller can name a clip before the manager is known to exist.
void play(vp::Ref<vp::AudioClip> SoundManager::*clip) {
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "LogoTyping", "sound skipped"))
        sound->playSoundEffect((sound->*clip).get());
}

}  // namespace

vp::Animator* LogoTyping::animator() {
    vp::Animator* found = object()->getComponent<vp::Animator>();
    if (!found) vp::log::error("No animator found inside " + object()->name);
    return found;
}

void LogoTyping::onEnable() {
    if (vp::Animator* a = animator()) a->setBool(kIsFirst, isFirst);
}

void LogoTyping::playTypingEffect() {
    vp::Animator* a = animator();
    // Without an animator the choice falls to the arrow sound.
    play(a && a->getBool(kIsFirst) ? &SoundManager::logoTyping : &SoundManager::logoArrow);
}

void LogoTyping::playingBlastSoundEffect() {
    isFirst = true;
    play(&SoundManager::blast);
}

void LogoTyping::logoAnimEnd() { isFirst = false; }

VP_REGISTER(LogoTyping) {
    type.base<vp::Behaviour>()
        .VP_STATIC(isFirst)
        .VP_METHOD(playTypingEffect)
        .VP_METHOD(playingBlastSoundEffect)
        .VP_METHOD(logoAnimEnd);
}

}  // namespace vorthane

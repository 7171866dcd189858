#include "fight/default_network_options_screen.h"

#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vorthane {

using vp::fighting::FightManager;

void DefaultNetworkOptionsScreen::DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                                                vp::fighting::InputBits previous2, vp::fighting::InputBits current2) {
    FightScreen::DoFixedUpdate(previous1, current1, previous2, current2);
    if (!navigate(vp::fighting::readMenuMove(previous1, current1), moveCursorSound.get(), selectSound.get(),
                  cancelSound.get()))
        navigate(vp::fighting::readMenuMove(previous2, current2), moveCursorSound.get(), selectSound.get(),
                 cancelSound.get());
}

void DefaultNetworkOptionsScreen::OnShow() {
    if (vp::Button* b = buttonBluetooth.get()) b->interactable = bluetoothInstalled() && isMobilePlatform();
    NetworkOptionsScreen::OnShow();
    FightManager* m = manager("network options' music skipped");
    if (!m) return;
    vp::Ref<FightManager> manager = m;
    for (vp::AudioClip* clip : {music.get(), onLoadSound.get()}) {
        if (!clip) continue;
        const bool isMusic = clip == music.get();
        vp::Ref<vp::AudioClip> ref = clip;
        m->delayedAction(delayBeforePlayingMusic, [manager, ref, isMusic] {
            if (FightManager* live = manager.get()) isMusic ? live->playMusic(ref.get()) : live->playSoundFX(ref.get());
        });
    }
}

VP_REGISTER(DefaultNetworkOptionsScreen) {
    type.base<vp::fighting::NetworkOptionsScreen>()
        .VP_FIELD(onLoadSound)
        .VP_FIELD(music)
        .VP_FIELD(selectSound)
        .VP_FIELD(cancelSound)
        .VP_FIELD(moveCursorSound)
        .VP_FIELD(delayBeforePlayingMusic)
        .VP_FIELD(buttonBluetooth);
}

}  // namespace vorthane

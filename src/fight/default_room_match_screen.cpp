#include "fight/default_room_match_screen.h"

#include <string>

#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vorthane {

using vp::fighting::FightManager;

void DefaultRoomMatchScreen::DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                                           vp::fighting::InputBits previous2, vp::fighting::InputBits current2) {
    FightScreen::DoFixedUpdate(previous1, current1, previous2, current2);
    if (!navigate(vp::fighting::readMenuMove(previous1, current1), moveCursorSound.get(), selectSound.get(),
                  cancelSound.get()))
        navigate(vp::fighting::readMenuMove(previous2, current2), moveCursorSound.get(), selectSound.get(),
                 cancelSound.get());
}

void DefaultRoomMatchScreen::OnShow() {
    RoomMatchScreen::OnShow();
    if (vp::Text* t = myInfoText.get())
        t->setText("IP: " + localAddress() + "\nPort: " + std::to_string(networkPort()));
    FightManager* m = manager("room match's music skipped");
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

VP_REGISTER(DefaultRoomMatchScreen) {
    type.base<vp::fighting::RoomMatchScreen>()
        .VP_FIELD(onLoadSound)
        .VP_FIELD(music)
        .VP_FIELD(selectSound)
        .VP_FIELD(cancelSound)
        .VP_FIELD(moveCursorSound)
        .VP_FIELD(delayBeforePlayingMusic)
        .VP_FIELD(myInfoText);
}

}  // namespace vorthane

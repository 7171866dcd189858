// MenuScreenWithSounds: what the arcade's network menus (the network options and the room of a
// network match) add to the engine's menu screen they stand on: the sounds of moving, choosing
// and cancelling, either player's controls running the menu, and the music and opening sound
// played a moment after the screen opens.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/engine/handle.h"
#include "platform/fighting/fight_input.h"
#include "platform/fighting/network_options_screen.h"
#include "platform/fighting/room_match_screen.h"
#include "platform/reflect/registry.h"

namespace vorthane {

template <class Base>
class MenuScreenWithSounds : public Base {
public:
    // Music and sounds of the screen.
    vp::Ref<vp::AudioClip> onLoadSound, music, selectSound, cancelSound, moveCursorSound;
    // Delay of the music and the opening sound, in seconds.
    float delayBeforePlayingMusic = 0.1f;

    // The menu over both players' controls (player 2's only when player 1's did nothing); cancel
    // goes back to the main menu.
    void DoFixedUpdate(vp::fighting::InputBits previous1, vp::fighting::InputBits current1,
                       vp::fighting::InputBits previous2, vp::fighting::InputBits current2) override;

    // Registers the sounds and their delay on `type`, a screen built on this one.
    template <class T>
    static void registerSounds(vp::TypeBuilder<T>& type) {
        type.template field<&T::onLoadSound>("onLoadSound")
            .template field<&T::music>("music")
            .template field<&T::selectSound>("selectSound")
            .template field<&T::cancelSound>("cancelSound")
            .template field<&T::moveCursorSound>("moveCursorSound")
            .template field<&T::delayBeforePlayingMusic>("delayBeforePlayingMusic");
    }

protected:
    // The music and the opening sound after the delay; without a manager, an error line naming
    // `what` instead.
    void playOpeningSounds(const char* what);
};

extern template class MenuScreenWithSounds<vp::fighting::NetworkOptionsScreen>;
extern template class MenuScreenWithSounds<vp::fighting::RoomMatchScreen>;

}  // namespace vorthane

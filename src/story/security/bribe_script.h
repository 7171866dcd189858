// bribeScript: the bribe that calls a camera alarm off: 50 cash, or a rewarded video when the
// player cannot pay. Its dialogue and button live on the HUD.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class bribeScript : public vp::Behaviour {
public:
    // The scene's bribe (the first one created).
    static inline vp::Ref<bribeScript> instance;
    // The player's cash as the bribe last read it.
    int CurrentCash = 0;
    // Where the pay sound plays, and the sound.
    vp::Ref<vp::AudioSource> Audiosource;
    vp::Ref<vp::AudioClip> CashDeducted;
    // The dialogue's message line: says why nothing was paid, and goes back to its own text once
    // a bribe is paid.
    vp::Ref<vp::Text> Message;

    // Registers (a second bribe removes its object).
    void awake() override;
    // Reads the saved cash; keeps the dialogue's own message.
    void start() override;
    // Frees the instance slot when this is the registered bribe.
    void onDestroy() override;

    // Pays 50 cash and ends the alarm; short of cash, offers a rewarded video; with neither,
    // says so and the alarm goes on. The pay sound plays in every case.
    void BribeFun();
    // The rewarded video was watched: ends the alarm as a paid bribe does.
    void GiveReward();
    // Hides the bribe button and ends the alarm (a level's own way out).
    void Level_4_DoorsUnlocked();

private:
    void alarmBought();
    std::string ownMessage_;
};

}  // namespace vorthane

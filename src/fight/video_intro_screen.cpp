/*
 * Starts the intro video and ends it once, whether by a key, a touch or its own last picture.
 */
#include "fight/video_intro_screen.h"

#include "platform/fighting/fight_manager.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vorthane {

using vp::fighting::FightManager;

void VideoIntroScreen::LoadMovie() {
    vp::VideoPlayer* p = prepareVideo(videoRenderMode);
    if (!p) return;
    // Without a manager the sound stays on.
    if (const FightManager* m = FightManager::Instance.get(); m && !m->soundEffects) p->setDirectAudioMute(0, true);
    p->play();
}

void VideoIntroScreen::update() {
    vp::VideoPlayer* p = videoPlayer.get();
    if (!p) return;
    const vp::Input& in = vp::input();
    if (skippable && in.anyKeyDown()) {
        CheckOver(p);
        return;
    }
    // Touches skip the intro even when skippable is false.
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.touch(i).fingerId == 0) {
            CheckOver(p);
            return;
        }
}

void VideoIntroScreen::CheckOver(vp::VideoPlayer*) {
    // endVideo lets the player go, so a second call finds nothing loaded and cannot queue the move
    // to the main menu twice.
    if (videoLoaded()) endVideo();
}

VP_REGISTER(VideoIntroScreen) {
    type.base<vp::fighting::IntroScreen>().VP_FIELD(videoRenderMode);
    Self::registerVideo(type);
}

}  // namespace vorthane

// VideoIntroScreen: the arcade mode's intro — a video played full-screen from the game's clip or
// a file address, its sound through an audio source; a key (when skippable) or a first-finger touch
// skips it, and its end hands over to the main menu.
#pragma once

#include "fight/video_screen.h"
#include "platform/fighting/intro_screen.h"
#include "platform/video/video_player.h"

namespace vorthane {

class VideoIntroScreen : public VideoScreen<vp::fighting::IntroScreen> {
public:
    VideoIntroScreen() : VideoScreen("intro video not loaded", "main menu not opened") {}

    // How the video is drawn (onto a canvas image of the screen, or its renderer's material).
    vp::VideoRenderMode videoRenderMode = vp::VideoRenderMode::RawImage;

    // Sets up the player and its sound (muted while the manager's sound effects are off) and
    // starts the video.
    void LoadMovie() override;
    // Skips on a key (when skippable) or a first-finger touch.
    void update() override;
    // The end of the intro: the video stops and the main menu opens after the delay.
    void CheckOver(vp::VideoPlayer* player);

protected:
    // The video's end: CheckOver.
    void videoEnded(vp::VideoPlayer* player) override { CheckOver(player); }
    // The main menu.
    void leave() override { goToMainMenu(); }
};

}  // namespace vorthane

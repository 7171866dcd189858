// VideoIntroScreen: the arcade mode's intro — a video played full-screen from the game's clip or
// a file address, its sound through an audio source; a key (when skippable) or a first-finger touch
// skips it, and its end hands over to the main menu.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/handle.h"
#include "platform/fighting/intro_screen.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace vorthane {

class VideoIntroScreen : public vp::fighting::IntroScreen {
public:
    // Placeholders an address may hold.
    static inline std::string Data = "%Data%", Persistent = "%Persistent%", StreamingAssets = "%StreamingAssets%",
                              Temp = "%Temp%";
    // How the video is drawn (onto a canvas image of the screen, or its renderer's material).
    vp::VideoRenderMode videoRenderMode = vp::VideoRenderMode::RawImage;
    // The game's video.
    vp::Ref<vp::VideoClip> videoClip;
    // Use pathOrUrl instead of videoClip.
    bool loadFromUrl = false;
    // File path or address of the video.
    std::string pathOrUrl = "file://%StreamingAssets%/video.ogv";
    // A key press skips the video.
    bool skippable = true;
    // Seconds between showing the screen and preparing the video, and between its end and leaving.
    float delayBeforePlayingVideo = 0.05f;
    float delayAfterSkippingVideo = 0.05f;

    // Shows the screen at the scene's root and prepares the video after its delay.
    void OnShow() override;
    // Closing: a video still playing stops.
    void OnHide() override;
    // Sets up the player and its sound and starts the video.
    void LoadMovie();
    // Skips on a key (when skippable) or a first-finger touch.
    void update() override;
    // The end of the intro: the video stops and the main menu opens after the delay.
    void CheckOver(vp::VideoPlayer* player);
    // The player while a video is loaded, else nullptr.
    vp::VideoPlayer* player() const { return videoPlayer.get(); }
    // Whether a video is loaded (its end and skip tests run).
    bool videoLoaded() const { return videoPlayer.get() != nullptr; }

private:
    vp::Ref<vp::VideoPlayer> videoPlayer;
    vp::Ref<vp::AudioSource> audioSource;
    bool endHandlerAdded_ = false;
};

}  // namespace vorthane

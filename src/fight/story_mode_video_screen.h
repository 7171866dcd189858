// StoryModeVideoScreen: a video between the steps of the single-player story, drawn on the
// screen's renderer (or its canvas image); a key (when skippable) or its last picture ends it and
// the story goes on.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/handle.h"
#include "platform/fighting/story_mode_screen.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace vorthane {

class StoryModeVideoScreen : public vp::fighting::StoryModeScreen {
public:
    // Placeholders an address may hold.
    static inline std::string Data = "%Data%", Persistent = "%Persistent%", StreamingAssets = "%StreamingAssets%",
                              Temp = "%Temp%";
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
    // Ends on a key (when skippable) or at the last picture; the story then goes on.
    void update() override;
    // The player while a video is loaded, else nullptr.
    vp::VideoPlayer* player() const { return videoPlayer.get(); }
    // Whether a video is loaded (its end and skip tests run).
    bool videoLoaded() const { return videoPlayer.get() != nullptr; }

private:
    void reachedEnd(vp::VideoPlayer* player);
    vp::Ref<vp::VideoPlayer> videoPlayer;
    bool ended_ = false;
    vp::Ref<vp::AudioSource> audioSource;
};

}  // namespace vorthane

// VideoScreen: what the arcade mode's two video screens (the intro and the story's video) add to
// the engine's screen they stand on: the video's settings, the screen moved to the scene's root
// on opening, the video prepared after a delay, stopped on closing, and the hand-over a moment
// after it is over.
#pragma once

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/handle.h"
#include "platform/fighting/intro_screen.h"
#include "platform/fighting/story_mode_screen.h"
#include "platform/reflect/registry.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_player.h"

namespace vorthane {

template <class Base>
class VideoScreen : public Base {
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
    virtual void LoadMovie() = 0;
    // The player while a video is loaded, else nullptr.
    vp::VideoPlayer* player() const { return videoPlayer.get(); }
    // Whether a video is loaded (its end and skip tests run).
    bool videoLoaded() const { return videoPlayer.get() != nullptr; }

    // Registers the placeholders, the video's settings, LoadMovie and videoLoaded on `type`, a
    // screen built on this one.
    template <class T>
    static void registerVideo(vp::TypeBuilder<T>& type) {
        type.staticField("Data", &T::Data)
            .staticField("Persistent", &T::Persistent)
            .staticField("StreamingAssets", &T::StreamingAssets)
            .staticField("Temp", &T::Temp)
            .template field<&T::videoClip>("videoClip")
            .template field<&T::loadFromUrl>("loadFromUrl")
            .template field<&T::pathOrUrl>("pathOrUrl")
            .template field<&T::skippable>("skippable")
            .template field<&T::delayBeforePlayingVideo>("delayBeforePlayingVideo")
            .template field<&T::delayAfterSkippingVideo>("delayAfterSkippingVideo")
            .template method<&T::LoadMovie>("LoadMovie")
            .template method<&T::videoLoaded>("videoLoaded");
    }

protected:
    // `notLoaded` and `notLeft` end the error lines of a screen without a manager when it opens
    // and when its video is over.
    VideoScreen(const char* notLoaded, const char* notLeft) : notLoaded_(notLoaded), notLeft_(notLeft) {}

    // Uses the screen's player for the video, drawn in `mode`, its sound through the screen's
    // audio source and its end told to videoEnded; the player does not start. nullptr without one.
    vp::VideoPlayer* prepareVideo(vp::VideoRenderMode mode);
    // The video stops and is let go; the screen leaves (leave) after delayAfterSkippingVideo when
    // it is still shown then.
    void endVideo();
    // The video reached its last picture.
    virtual void videoEnded(vp::VideoPlayer* player) = 0;
    // Where the screen goes once its video is over.
    virtual void leave() = 0;

    vp::Ref<vp::VideoPlayer> videoPlayer;
    vp::Ref<vp::AudioSource> audioSource;

private:
    void reachedEnd(vp::VideoPlayer* player) { videoEnded(player); }
    void stopVideo();

    const char* notLoaded_;
    const char* notLeft_;
};

extern template class VideoScreen<vp::fighting::IntroScreen>;
extern template class VideoScreen<vp::fighting::StoryModeScreen>;

}  // namespace vorthane

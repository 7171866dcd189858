// VideoPlayer: plays a video from a scene object. The pictures are decoded on a thread of their
// own (VideoStream) into a live texture that a canvas image or a renderer's material shows; the
// sound plays through an audio source. Every outcome ends in the end-of-video event, a file
// that cannot be played included (after the error event), so whatever waits for the end moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene_event.h"
#include "platform/render/image_pixels.h"
#include "platform/video/video_clip.h"
#include "platform/video/video_decoder.h"

namespace vp {

class AudioSource;
class MeshRenderer;
class RawImage;
class VideoFeed;

// Where the video comes from.
enum class VideoSource : uint8_t { VideoClip, Url };
// Where its pictures go: nowhere but frame() (APIOnly), a canvas image, or a renderer's material.
enum class VideoRenderMode : uint8_t { APIOnly, RawImage, MaterialOverride };

class VideoPlayer : public Behaviour {
public:
    // A player with its own live-texture key.
    VideoPlayer();
    // Stops the decoding thread and forgets the picture.
    ~VideoPlayer() override;

    VideoSource source = VideoSource::VideoClip;
    Ref<VideoClip> clip;               // the video when source is VideoClip
    std::string url;                   // the video when source is Url: "file://PATH" or a plain path
                                       // (relative ones in the content folder); other schemes are refused
    bool playOnAwake = true;           // plays each time it comes on
    bool isLooping = false;            // starts over at the end (the end event is raised each time)
    VideoRenderMode renderMode = VideoRenderMode::RawImage;
    Ref<RawImage> targetImage;         // RawImage mode: the image that shows the pictures
    Ref<MeshRenderer> targetMaterialRenderer;       // MaterialOverride mode: the renderer
    std::string targetMaterialProperty = "_MainTex";  // its texture property (the main texture)
    Ref<AudioSource> audioSource;      // plays the sound (track 0); none: the video is silent
    bool audioMute = false;            // track 0 muted (time goes on)
    SceneEvent onEnded;                // calls made at each end, after loopPointReached

    Event<VideoPlayer*> prepareCompleted;                   // the file is open and its sound decoded
    Event<VideoPlayer*> loopPointReached;                   // the end of the video (or of a failed one)
    Event<VideoPlayer*, const std::string&> errorReceived;  // the video cannot be played: why

    // Opens the source and starts decoding, without playing; again after stop() or a change of
    // source. A missing clip, a refused address or an unreadable file is reported on the next
    // frame (errorReceived, then loopPointReached).
    void prepare();
    // Plays from where it stands (preparing first when needed).
    void play();
    // Holds the picture and the sound.
    void pause();
    // Stops, forgets the picture and closes the file; frame() is -1 afterwards.
    void stop();
    // Whether it plays (asked to, not paused, not ended).
    bool isPlaying() const { return playing_ && !paused_; }
    // Whether pause() holds it.
    bool isPaused() const { return playing_ && paused_; }
    // Whether the file is open and frameCount() known.
    bool isPrepared() const { return prepared_; }
    // The index of the picture shown (0 the first); -1 before the first; frameCount() once it has
    // played to its end.
    int64_t frame() const { return frame_; }
    // Pictures in the video (0 until prepared).
    int64_t frameCount() const { return info_.frameCount; }
    // Seconds played.
    double time() const { return clock_; }
    // The video's length in seconds (0 until prepared).
    double length() const { return info_.length; }
    // Pictures a second (0 until prepared).
    double frameRate() const { return info_.frameRate; }
    // Picture size (0 until prepared).
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    // The last error, "" when none.
    const std::string& error() const { return error_; }
    // The live-texture key its pictures are published under.
    const std::string& textureKey() const { return key_; }
    // Mutes (or unmutes) sound track `track`; only track 0 exists.
    void setDirectAudioMute(int track, bool mute);
    // Whether track `track` is muted.
    bool getDirectAudioMute(int track) const { return track == 0 && audioMute; }

    // The local file `url` names: "file://" + path, or a plain path; relative paths are in
    // `contentDir`. False with `error` for an empty address or any other scheme.
    static bool resolveUrl(std::string_view url, const std::string& contentDir, std::string& path, std::string& error);
    // Lockstep (the default; a window on the real clock turns it off): each frame waits for the picture due, so
    // a run without a screen is the same every time. Off, late pictures are skipped instead.
    static void setLockstep(bool on);
    static bool lockstep();

    void onEnable() override;
    void update() override;
    void onDisable() override;

private:
    void fail(const std::string& why);
    void ended();
    void show();
    void startSound();
    std::string sourceName() const;

    std::string key_;  // fixed at creation: the handle is gone by the time it is destroyed
    std::unique_ptr<VideoFeed> stream_;
    std::unique_ptr<AudioClip> sound_;
    ImagePixels picture_;
    VideoInfo info_;
    std::string error_;
    std::string pendingError_;  // reported on the next frame
    double clock_ = 0;
    int64_t frame_ = -1;
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool soundStarted_ = false;
};

}  // namespace vp

// VideoFeed: a video being decoded, as the player reaches it. VideoStream is the one kind; it
// lives in the video module (FFmpeg's side), so the player holds it through this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/render/image_pixels.h"
#include "platform/video/video_decoder.h"

namespace vp {

class VideoFeed {
public:
    enum class State { Opening, Ready, Failed };

    // Stops decoding and waits for the decoder to let go.
    virtual ~VideoFeed() = default;
    // Opening until the file is read and its sound decoded, then Ready, or Failed for good.
    virtual State state() const = 0;
    // Why it failed ("<path>: <reason>"), or a damaged picture met on the way; empty when neither.
    virtual std::string error() const = 0;
    // The file's description (once Ready).
    virtual VideoInfo info() const = 0;
    // Takes the decoded sound (once Ready; empty clip when the file has none, nullptr the second time).
    virtual std::unique_ptr<AudioClip> takeSound() = 0;
    // Waits (at most `maxSeconds` of real time) until it is no longer Opening; the state then.
    virtual State waitOpened(double maxSeconds) = 0;
    // Moves to the newest picture due at `seconds` into the video (see VideoStream::pictureAt).
    virtual bool pictureAt(double seconds, ImagePixels& out, int64_t& index, bool wait = false,
                           double maxSeconds = 2) = 0;
    // Whether every picture has been decoded and handed out.
    virtual bool drained() const = 0;
    // Pictures decoded so far (all of them once drained: the true count).
    virtual int64_t decoded() const = 0;
};

}  // namespace vp

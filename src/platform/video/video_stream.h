// VideoStream: one video decoded on a thread of its own. The thread opens the file, decodes its
// sound whole, then keeps a few pictures ahead of the player; the main thread asks for the
// picture due at a time and gets the newest one due (pictures it was too late for are skipped).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/image_pixels.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_feed.h"

namespace vp {

class VideoStream : public VideoFeed {
public:
    // Starts decoding the local file at `path`; `pixels` false decodes without converting the
    // pictures (counting them is all a caller without a screen may need).
    explicit VideoStream(std::string path, bool pixels = true);
    // Stops the thread (it finishes the picture it is on) and waits for it.
    ~VideoStream() override;
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Opening until the file is read and its sound decoded, then Ready, or Failed for good.
    State state() const override;
    // Why it failed ("<path>: <reason>"), or a damaged picture met on the way; empty when neither.
    std::string error() const override;
    // The file's description (once Ready).
    VideoInfo info() const override;
    // Takes the decoded sound (once Ready; empty clip when the file has none, nullptr the second time).
    std::unique_ptr<AudioClip> takeSound() override;
    // Waits (at most `maxSeconds` of real time) until it is no longer Opening; the state then.
    State waitOpened(double maxSeconds) override;
    // Moves to the newest picture due at `seconds` into the video, putting its pixels in `out`
    // (its old buffer goes back to the thread) and its index in `index`. False when no newer
    // picture is due, or none is decoded yet and `wait` is false; with `wait`, waits (at most
    // `maxSeconds` of real time) until every picture due is decoded.
    bool pictureAt(double seconds, ImagePixels& out, int64_t& index, bool wait = false, double maxSeconds = 2) override;
    // Whether every picture has been decoded and handed out.
    bool drained() const override;
    // Pictures decoded so far (all of them once drained: the true count).
    int64_t decoded() const override;

private:
    struct Picture {
        int64_t index = 0;
        double seconds = 0;
        ImagePixels pixels;
    };
    void run();
    // Whether the queue's front picture is overtaken by a later one already due (mutex held).
    bool overtaken() const;

    const std::string path_;
    const bool pixels_;
    mutable std::mutex mutex_;
    std::condition_variable room_;   // the thread waits for room in the queue
    std::condition_variable ready_;  // the main thread waits for a picture or the end
    State state_ = State::Opening;
    std::string error_;
    VideoInfo info_;
    std::unique_ptr<AudioClip> sound_;
    std::deque<Picture> queue_;
    std::vector<ImagePixels> spare_;  // buffers handed back, for the thread to reuse
    bool ended_ = false;              // the thread has decoded its last picture
    bool stop_ = false;
    int64_t decoded_ = 0;
    double wanted_ = -1;              // the latest time the player asked for
    std::thread thread_;
};

}  // namespace vp

#include "platform/video/video_stream.h"

#include <chrono>
#include <utility>

namespace vp {
namespace {

// Pictures decoded ahead of the one shown.
constexpr size_t kAhead = 3;

}  // namespace

VideoStream::VideoStream(std::string path, bool pixels) : path_(std::move(path)), pixels_(pixels) {
    thread_ = std::thread([this] { run(); });
}

VideoStream::~VideoStream() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void VideoStream::run() {
    VideoDecoder decoder;
    std::string error;
    std::unique_ptr<AudioClip> sound;
    bool ok = decoder.open(path_, error) && decodeVideoSound(path_, sound, error);
    {
        std::lock_guard lock(mutex_);
        if (!ok) {
            state_ = State::Failed;
            error_ = error;
            ended_ = true;
        } else {
            info_ = decoder.info();
            sound_ = std::move(sound);
            state_ = State::Ready;
        }
    }
    ready_.notify_all();
    if (!ok) return;
    for (;;) {
        Picture p;
        {
            std::unique_lock lock(mutex_);
            // A full queue waits for the player, unless the player is already past its front
            // picture (a slow frame): then the thread goes on, and what is overtaken is dropped.
            room_.wait(lock, [&] { return stop_ || queue_.size() < kAhead || overtaken(); });
            if (stop_) return;
            if (!spare_.empty()) {
                p.pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        bool got = decoder.nextFrame(pixels_ ? &p.pixels : nullptr, p.index, p.seconds);
        {
            std::lock_guard lock(mutex_);
            if (got) {
                ++decoded_;
                queue_.push_back(std::move(p));
                // The player takes the newest picture due; one with a newer one due behind it is
                // never shown.
                while (overtaken()) {
                    if (!queue_.front().pixels.rgba.empty()) spare_.push_back(std::move(queue_.front().pixels));
                    queue_.pop_front();
                }
            } else {
                // A damaged file ends where the damage starts; what came before it still plays.
                if (!decoder.error().empty()) error_ = path_ + ": " + decoder.error();
                ended_ = true;
            }
        }
        ready_.notify_all();
        if (!got) return;
    }
}

bool VideoStream::overtaken() const { return queue_.size() > 1 && queue_[1].seconds <= wanted_; }

VideoStream::State VideoStream::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string VideoStream::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

VideoInfo VideoStream::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

std::unique_ptr<AudioClip> VideoStream::takeSound() {
    std::lock_guard lock(mutex_);
    return std::move(sound_);
}

VideoStream::State VideoStream::waitOpened(double maxSeconds) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return state_ != State::Opening; });
    return state_;
}

bool VideoStream::pictureAt(double seconds, ImagePixels& out, int64_t& index, bool wait, double maxSeconds) {
    bool taken = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    std::unique_lock lock(mutex_);
    if (seconds > wanted_) {
        wanted_ = seconds;
        room_.notify_one();
    }
    for (;;) {
        bool tookNow = false;
        while (!queue_.empty() && queue_.front().seconds <= seconds) {
            if (!out.rgba.empty()) spare_.push_back(std::move(out));
            out = std::move(queue_.front().pixels);
            index = queue_.front().index;
            queue_.pop_front();
            taken = tookNow = true;
        }
        if (tookNow) room_.notify_one();
        // Every picture due is in hand once a later one is decoded or there are no more.
        if (!wait || ended_ || !queue_.empty()) break;
        if (ready_.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    return taken;
}

bool VideoStream::drained() const {
    std::lock_guard lock(mutex_);
    return ended_ && queue_.empty();
}

int64_t VideoStream::decoded() const {
    std::lock_guard lock(mutex_);
    return decoded_;
}

}  // namespace vp

/*
 * Drives a decoded video from a scene object's frame updates: prepare() opens a stream whose
 * thread decodes ahead, and update() advances a clock, takes the picture due and publishes it
 * under key_. The sound runs beside it, lent to an audio source by sound_. Problems met in
 * prepare() wait in pendingError_ until update() hands them to fail(), while a normal finish goes
 * through ended(). Both raise their events last, since a handler may restart or destroy the
 * player. The lockstep switch is shared by all players.
 */
#include "platform/video/video_player.h"

#include <cctype>
#include <filesystem>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/render/live_texture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_back_end.h"

namespace vp {
namespace {

bool gLockstep = true;

}  // namespace

// The dot keeps index and generation apart: 1 and 12 give "live:video1.12", 11 and 2 give
// "live:video11.2".
VideoPlayer::VideoPlayer() : key_("live:video" + std::to_string(handleIndex()) + "." + std::to_string(handleGeneration())) {}

VideoPlayer::~VideoPlayer() {
    // Dropping the stream joins its thread, so this can wait for the picture being decoded.
    stream_.reset();
    liveTextures().remove(key_);
}

void VideoPlayer::setLockstep(bool on) { gLockstep = on; }
bool VideoPlayer::lockstep() { return gLockstep; }


bool VideoPlayer::resolveUrl(std::string_view url, const std::string& contentDir, std::string& path,
                             std::string& error) {
    if (url.empty()) {
        error = "no video address";
        return false;
    }
    // A scheme is letters, digits, '+', '-' or '.' after a first letter, then ':'.
    size_t colon = url.find(':');
    bool scheme = colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    // One character outside the scheme set makes the whole text a plain path: "clips/a:b.ogv" has
    // a colon, but the '/' before it rules a scheme out.
    for (size_t i = 0; scheme && i < colon; ++i) {
        char c = url[i];
        scheme = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    std::string_view rest = url;
    if (scheme) {
        std::string name(url.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "file" || url.substr(colon, 3) != "://") {
            error = "cannot play \"" + std::string(url) + "\": only file:// addresses are played, not " + name + ":";
            return false;
        }
        rest = url.substr(colon + 3);
        if (rest.substr(0, 9) == "localhost") rest = rest.substr(9);
    }
    if (rest.empty()) {
        error = "cannot play \"" + std::string(url) + "\": it names no file";
        return false;
    }
    std::filesystem::path p{std::string(rest)};
    if (p.is_relative() && !contentDir.empty()) p = std::filesystem::path(contentDir) / p;
    path = p.lexically_normal().string();
    return true;
}

std::string VideoPlayer::sourceName() const {
    std::string who = object() ? object()->name : std::string("?");
    return "VideoPlayer on " + who;
}

// Clears everything left from the previous video but leaves playing_ and paused_ to the callers.
// Errors are stored rather than raised here, so no handler runs inside the caller's prepare() or
// play().
void VideoPlayer::prepare() {
    stream_.reset();
    sound_.reset();
    prepared_ = false;
    soundStarted_ = false;
    info_ = {};
    clock_ = 0;
    frame_ = -1;
    error_.clear();
    pendingError_.clear();
    std::string path;
    if (source == VideoSource::VideoClip) {
        if (!clip) {
            pendingError_ = "no video clip set";
            return;
        }
        path = clip->path;
    } else if (!resolveUrl(url, resources().contentDir(), path, pendingError_)) {
        return;
    }
    const VideoBackEnd* backEnd = videoBackEnd(pendingError_);
    if (!backEnd) return;  // no video module here: the error ends the video on the next update
    stream_ = backEnd->openVideo(path, true);
    // The target shows the video's picture from now on: black until the first one is decoded,
    // not the image's own plain colour.
    if (renderMode == VideoRenderMode::RawImage)
        if (RawImage* image = targetImage.get()) image->texture = key_;
}

void VideoPlayer::play() {
    if (!stream_) prepare();
    playing_ = true;
    paused_ = false;
    // Before the file is open there is no sound to start; update() starts it once the stream is
    // ready.
    if (prepared_) {
        if (soundStarted_ && audioSource && audioSource->clip == sound_.get())
            audioSource->unPause();
        else
            startSound();
    }
}

void VideoPlayer::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    // The source may have been given another clip meanwhile; comparing with sound_ leaves that one
    // alone.
    if (soundStarted_ && audioSource && audioSource->clip == sound_.get()) audioSource->pause();
}

// The source has to let go of the clip before sound_, its owner, is reset. error_ is kept, so
// error() still tells why a failed video stopped.
void VideoPlayer::stop() {
    if (soundStarted_ && audioSource && audioSource->clip == sound_.get()) {
        audioSource->stop();
        audioSource->clip = nullptr;
    }
    stream_.reset();
    sound_.reset();
    prepared_ = false;
    playing_ = false;
    paused_ = false;
    soundStarted_ = false;
    clock_ = 0;
    frame_ = -1;
    pendingError_.clear();
    liveTextures().remove(textureKey());
}

void VideoPlayer::setDirectAudioMute(int track, bool mute) {
    if (track != 0) {
        log::error(sourceName() + ": no sound track " + std::to_string(track) + " (only track 0)");
        return;
    }
    // Kept even when no sound is running, because startSound() copies it to the source.
    audioMute = mute;
    if (soundStarted_ && audioSource && audioSource->clip == sound_.get()) audioSource->mute = mute;
}

void VideoPlayer::startSound() {
    // Set before the early return, so a silent video counts as started too. A file without sound
    // gives an empty clip, and the source is then left untouched.
    soundStarted_ = true;
    if (!audioSource || !sound_ || sound_->samples().empty()) return;
    audioSource->clip = sound_.get();
    // Looping is done by ended(), which reopens the file; a source looping by itself would drift
    // away from the pictures.
    audioSource->loop = false;
    audioSource->mute = audioMute;
    audioSource->play();
}

void VideoPlayer::onEnable() {
    if (playOnAwake) play();
}

void VideoPlayer::onDisable() { stop(); }

// Stops first, so handlers find a player at rest and may call play() again. `self` turns null when
// a handler destroys the player, and no member may be touched after that.
void VideoPlayer::fail(const std::string& why) {
    error_ = why;
    log::error(sourceName() + ": " + why + "; the video ends here");
    stop();
    error_ = why;
    Ref<VideoPlayer> self(this);
    errorReceived.raise(this, why);
    if (!self) return;
    loopPointReached.raise(this);
    if (self) onEnded.invoke();
}

void VideoPlayer::ended() {
    // One past the last index: a video of 90 pictures, 0 to 89, ends with frame 90.
    frame_ = info_.frameCount;
    const std::string damage = stream_ ? stream_->error() : std::string();
    if (!damage.empty() && damage != error_) {
        error_ = damage;
        log::error(sourceName() + ": " + damage + "; played what came before it");
    }
    if (isLooping) {
        // Start over, keeping the picture on show until the first one of the next round.
        const bool wasPlaying = playing_;
        ImagePixels keep = std::move(picture_);
        prepare();
        picture_ = std::move(keep);
        playing_ = wasPlaying;
    } else {
        playing_ = false;
        paused_ = false;
        stream_.reset();
        prepared_ = false;
    }
    Ref<VideoPlayer> self(this);
    loopPointReached.raise(this);
    if (self) onEnded.invoke();
}

void VideoPlayer::show() {
    const std::string& key = key_;
    liveTextures().publish(key, picture_);
    if (renderMode == VideoRenderMode::RawImage) {
        if (RawImage* image = targetImage.get())
            image->texture = key;
    } else if (renderMode == VideoRenderMode::MaterialOverride) {
        if (MeshRenderer* r = targetMaterialRenderer.get()) {
            if (targetMaterialProperty == "_MainTex") {
                // The material holds only the key, and new pictures arrive under that same key, so
                // instanceMaterial() is needed just when the key differs.
                if (r->activeMaterial().texture != key) r->instanceMaterial().texture = key;
            }
        }
    }
}

void VideoPlayer::update() {
    if (!pendingError_.empty()) {
        // Moved to a local because fail() calls stop(), which clears pendingError_ while the text
        // is still needed for the events.
        std::string why = std::move(pendingError_);
        pendingError_.clear();
        fail(why);
        return;
    }
    if (!stream_) return;
    // Opening goes on whether or not the player is playing, which is what lets prepare() work
    // without play().
    if (!prepared_) {
        // In lockstep this blocks for up to 5 real seconds; a file still opening after that is
        // tried again on the next update.
        VideoFeed::State state = gLockstep ? stream_->waitOpened(5) : stream_->state();
        if (state == VideoFeed::State::Opening) return;
        if (state == VideoFeed::State::Failed) {
            fail(stream_->error());
            return;
        }
        // State, description and sound are all in place before prepareCompleted is raised, so a
        // handler can read the size or call play().
        prepared_ = true;
        info_ = stream_->info();
        sound_ = stream_->takeSound();
        if (sound_) sound_->name = "video:" + (object() ? object()->name : std::string());
        if (renderMode == VideoRenderMode::RawImage && !targetImage)
            log::error(sourceName() + ": no target image, the pictures are not shown");
        if (renderMode == VideoRenderMode::MaterialOverride) {
            if (!targetMaterialRenderer)
                log::error(sourceName() + ": no target renderer, the pictures are not shown");
            else if (targetMaterialProperty != "_MainTex")
                log::error(sourceName() + ": materials have no texture property \"" + targetMaterialProperty +
                           "\" (only _MainTex), the pictures are not shown");
        }
        Ref<VideoPlayer> self(this);
        prepareCompleted.raise(this);
        // The handler may have destroyed the player or called stop(), which drops the stream.
        if (!self || !stream_) return;
        if (playing_ && !paused_) startSound();
    }
    if (!playing_ || paused_) return;
    // The first picture shows on the first frame; time runs from there.
    if (frame_ >= 0) clock_ += engine().time().unscaledDeltaTime;
    int64_t index = 0;
    // The microsecond makes up for rounding in the summed deltas, which could otherwise leave the
    // clock a hair short of a picture's time and show it a frame late.
    if (stream_->pictureAt(clock_ + 1e-6, picture_, index, gLockstep)) {
        frame_ = index;
        show();
    }
    // The last picture stays up for its full duration: at 30 pictures a second, index 89 ends when
    // the clock reaches 90 / 30 = 3 seconds. The count and length are then replaced by what was
    // really decoded.
    if (stream_->drained() && frame_ >= 0 && clock_ + 1e-9 >= static_cast<double>(frame_ + 1) / info_.frameRate) {
        info_.frameCount = stream_->decoded();
        info_.length = static_cast<double>(info_.frameCount) / info_.frameRate;
        ended();
    }
}

VP_REGISTER(VideoSource) { type.VP_ENUM(VideoClip).VP_ENUM(Url); }
VP_REGISTER(VideoRenderMode) { type.VP_ENUM(APIOnly).VP_ENUM(RawImage).VP_ENUM(MaterialOverride); }

// The three Event members are not registered; onEnded is the end notice that reflection can reach.
VP_REGISTER(VideoPlayer) {
    type.base<Behaviour>()
        .VP_FIELD(source).VP_FIELD(clip).VP_FIELD(url).VP_FIELD(playOnAwake).VP_FIELD(isLooping)
        .VP_FIELD(renderMode).VP_FIELD(targetImage).VP_FIELD(targetMaterialRenderer)
        .VP_FIELD(targetMaterialProperty).VP_FIELD(audioSource).VP_FIELD(audioMute).VP_FIELD(onEnded)
        .VP_METHOD(prepare).VP_METHOD(play).VP_METHOD(pause).VP_METHOD(stop).VP_METHOD(isPlaying)
        .VP_METHOD(isPaused).VP_METHOD(isPrepared).VP_METHOD(frame).VP_METHOD(frameCount).VP_METHOD(time)
        .VP_METHOD(length).VP_METHOD(frameRate).VP_METHOD(width).VP_METHOD(height).VP_METHOD(error)
        .VP_METHOD(textureKey).VP_METHOD(setDirectAudioMute).VP_METHOD(getDirectAudioMute);
}

}  // namespace vp

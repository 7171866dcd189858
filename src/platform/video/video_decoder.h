// VideoDecoder: reads a video file with FFmpeg (libavformat, libavcodec, libswscale,
// libswresample), one picture at a time, on whatever thread calls it. Only local files are read
// and only ordinary video containers (Ogg, Matroska / WebM, MP4 / MOV, AVI): no network, no
// playlists that name other files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/image_pixels.h"

namespace vp {

class AudioClip;

// What a video file holds.
struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;     // pictures a second
    int64_t frameCount = 0;   // pictures in the file
    double length = 0;        // seconds (frameCount / frameRate)
    bool hasAudio = false;
    std::string codec;        // the picture codec's short name ("theora")
};

// Largest width or height a video may have.
inline constexpr int kMaxVideoSize = 4096;

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the video at the local path `path`, counting its pictures; false with `error`
    // ("<path>: <reason>") for a missing file, one that is not a video, a size past
    // kMaxVideoSize or a codec this build cannot decode.
    bool open(const std::string& path, std::string& error);
    // The file's description (valid after open succeeded).
    const VideoInfo& info() const { return info_; }
    // Decodes the next picture: its index and time in seconds, and (when `out` is not null) its
    // pixels as RGBA8, bottom row first, at the video's size. False at the end of the file, or
    // on a damaged file with `error()` set.
    bool nextFrame(ImagePixels* out, int64_t& index, double& seconds);
    // Why the last call failed; empty when it did not.
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    VideoInfo info_;
    std::string error_;
};

// Decodes the first sound track of the video at `path` whole into `out` (16-bit PCM, the
// track's rate, one or two channels). False with `error` when the file cannot be read; a file
// without sound gives true and an empty clip.
bool decodeVideoSound(const std::string& path, AudioClip& out, std::string& error);

}  // namespace vp

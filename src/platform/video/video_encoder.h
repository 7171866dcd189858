// VideoEncoder: writes pictures and sound into an Ogg file (Theora pictures, Vorbis sound) with
// FFmpeg's libraries. The same pictures and sound give the same bytes (bit-exact mode: fixed
// stream serials, no encoder stamps), so videos made by the tools are reproducible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/image_pixels.h"

namespace vp {

// How the file is made.
struct VideoEncoding {
    int width = 1280;
    int height = 720;
    int frameRate = 30;
    int quality = 5;         // Theora picture quality 0..10 (bigger files above)
    int sampleRate = 22050;  // sound: 0 for a file without sound
    int channels = 1;        // 1 or 2
    int soundQuality = 2;    // Vorbis quality -1..10
};

class VideoEncoder {
public:
    VideoEncoder();
    // Finishes the file when finish() was not called (errors are logged then).
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Creates `path` for the given encoding; false with `error` when the settings are out of
    // range or the file cannot be written.
    bool open(const std::string& path, const VideoEncoding& encoding, std::string& error);
    // Adds the next picture: RGBA8, bottom row first, of the encoding's size.
    bool addFrame(const ImagePixels& picture, std::string& error);
    // Adds `frames` sound frames of interleaved 16-bit samples (the encoding's channels).
    bool addSound(const int16_t* samples, int64_t frames, std::string& error);
    // Writes what is held back and closes the file.
    bool finish(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vp

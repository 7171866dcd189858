// The video module's entry points as one table. Decoding stands on FFmpeg, which maps more than a
// hundred libraries; the game's executable loads the module (and FFmpeg with it) only when the
// first video is opened, so a run without videos does not pay for them. Programs that link the
// video code in (the tests, the benchmarks, the video tool) use it directly.
#pragma once

#include <memory>
#include <string>

#include "platform/video/video_feed.h"

namespace vp {

// What the platform reaches in the video module.
struct VideoBackEnd {
    // Starts decoding the local file at `path` on a thread of its own (see VideoStream); never null.
    std::unique_ptr<VideoFeed> (*openVideo)(std::string path, bool pixels);
};

// The video module's table, loaded on the first call; nullptr (with the reason in `why`, logged
// once) when the module or FFmpeg cannot be loaded.
const VideoBackEnd* videoBackEnd(std::string& why);

}  // namespace vp

// The table of the video code this module (or program) holds; never null.
extern "C" const vp::VideoBackEnd* vorthaneVideoBackEnd();

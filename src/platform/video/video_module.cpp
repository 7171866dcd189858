// The module's side of the video table: compiled with the decoder into libvorthane_video.so (and
// into the programs that link the video code in).
#include "platform/video/video_back_end.h"
#include "platform/video/video_stream.h"

namespace vp {
namespace {

std::unique_ptr<VideoFeed> openVideo(std::string path, bool pixels) {
    return std::make_unique<VideoStream>(std::move(path), pixels);
}

constexpr VideoBackEnd kBackEnd{openVideo};

}  // namespace
}  // namespace vp

extern "C" const vp::VideoBackEnd* vorthaneVideoBackEnd() { return &vp::kBackEnd; }

/*
 * Turns a clip name into a VideoClip that holds just the file's path; the video is not opened
 * here, so a damaged file still loads as an asset.
 */
#include "platform/video/video_clip.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

std::unique_ptr<Asset> loadVideoClipAsset(std::string_view name) {
    std::string path = resources().contentFile("videos", name, ".ogv");
    std::error_code ec;
    // The error_code overload makes a failed lookup count as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        log::error("No video clip named \"" + std::string(name) + "\" (content/videos/" + std::string(name) + ".ogv)");
        return nullptr;
    }
    auto clip = std::make_unique<VideoClip>();
    clip->path = std::move(path);
    return clip;
}

VP_REGISTER(VideoClip) { type.VP_FIELD(path).VP_METHOD(filePath).assetLoader<&loadVideoClipAsset>(); }

}  // namespace vp

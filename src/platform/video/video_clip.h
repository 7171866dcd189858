// VideoClip: a video file shipped with the game, an asset loaded by name from
// content/videos/NAME.ogv; scene files name one as {"asset": "intro"}.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/resources.h"

namespace vp {

class VideoClip : public Asset {
public:
    std::string path;  // the file's full path

    // The file's path (the clip's name is its asset name).
    const std::string& filePath() const { return path; }
};

// The clip content/videos/NAME.ogv; nullptr with an error line when no such file is there (the
// name may not reach outside the folder). The scene loader reaches it by {"asset": NAME}.
std::unique_ptr<Asset> loadVideoClipAsset(std::string_view name);

}  // namespace vp

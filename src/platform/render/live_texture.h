// Live textures: pictures that change while they are shown (a video's frames). A producer
// publishes pixels under a key ("live:NAME"); whatever draws (the window, the software UI
// picture) shows the latest version when an image or material names that key. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/image_pixels.h"

namespace vp {

class LiveTextures {
public:
    struct Entry {
        ImagePixels pixels;    // RGBA8, bottom row first
        uint64_t version = 0;  // goes up with every publish
    };

    // Publishes `pixels` under `key`, swapping them with the previous picture (which `pixels`
    // then holds, for reuse).
    void publish(const std::string& key, ImagePixels& pixels);
    // The latest picture under `key`, or nullptr when none was published.
    const Entry* find(std::string_view key) const;
    // Forgets the picture under `key`.
    void remove(std::string_view key);
    // How many keys hold a picture.
    size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, Entry> entries_;
    uint64_t nextVersion_ = 1;
};

// The process-wide live textures.
LiveTextures& liveTextures();

// Whether `path` names a live texture rather than a file.
bool isLiveTextureKey(std::string_view path);

}  // namespace vp

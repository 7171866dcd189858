/*
 * Keeps the newest picture for each key; publish swaps buffers instead of copying pixels, and find
 * lends a pointer to the stored entry.
 */
#include "platform/render/live_texture.h"

#include <utility>

namespace vp {

void LiveTextures::publish(const std::string& key, ImagePixels& pixels) {
    Entry& e = entries_[key];
    std::swap(e.pixels, pixels);
    // One counter serves every key, so a key removed and published again still gets a higher
    // version than before.
    e.version = nextVersion_++;
}

const LiveTextures::Entry* LiveTextures::find(std::string_view key) const {
    auto it = entries_.find(std::string(key));
    return it == entries_.end() ? nullptr : &it->second;
}

void LiveTextures::remove(std::string_view key) { entries_.erase(std::string(key)); }

LiveTextures& liveTextures() {
    static LiveTextures* textures = new LiveTextures;  // never destroyed: players may outlive static teardown
    return *textures;
}

bool isLiveTextureKey(std::string_view path) { return path.substr(0, 5) == "live:"; }

}  // namespace vp

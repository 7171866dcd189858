/*
 * Translates between layer numbers and names through one table in which a layer's number is its
 * index and an unnamed layer holds an empty string.
 */
#include "platform/engine/layers.h"

#include <array>

namespace vp {

namespace {
constexpr std::array<std::string_view, kLayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
    "Player", "Enemy", "Trigger", "Ground", "Projectile", "Character Body", "Map Marker", "Detail",
    "DestroyableObject", "Environment", "", "", "", "", "", "",
    "", "", "", "", "", "", "", ""};
}  // namespace

int layerFromName(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match slot 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::string nameOfLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return std::string(kLayerNames[layer]);
}

}  // namespace vp

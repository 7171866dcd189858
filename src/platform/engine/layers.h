// Layers: 32 numbered, named object layers that queries and collisions filter on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

// How many layers there are (numbers 0..31).
inline constexpr int kLayerCount = 32;

// The fixed layer numbers. 0..7 belong to the platform, 8 and up are the game's.
enum LayerNumber : int {
    kLayerDefault = 0,
    kLayerTransparentFX = 1,
    kLayerIgnoreRaycast = 2,
    kLayerWater = 4,
    kLayerUI = 5,
    kLayerPlayer = 8,       // the player's character
    kLayerEnemy = 9,        // enemies' characters
    kLayerTrigger = 10,     // trigger volumes (doors, checkpoints, pick-ups)
    kLayerGround = 11,      // walkable level geometry
    kLayerProjectile = 12,  // thrown and fired objects
    kLayerCharacterBody = 13,  // the parts a character is drawn with: the minimap leaves them out
    kLayerMapMarker = 14,      // what the minimap alone shows (a character's marker)
    kLayerDetail = 15,         // furnishings without colliders: the minimap leaves them out
    kLayerDestroyableObject = 16,  // props that break when hit (crates, barrels)
    kLayerEnvironment = 17,        // floors and walls a fighter stands on and bumps into
};

// A mask with every layer's bit set.
inline constexpr int32_t kAllLayers = -1;
// Every layer but "Ignore Raycast": what queries look at unless told otherwise.
inline constexpr int32_t kDefaultRaycastLayers = ~(1 << kLayerIgnoreRaycast);

// The number of a named layer, or -1 for a name no layer has.
int layerFromName(std::string_view name);
// The name of layer `layer`, or "" for an unnamed or out-of-range number.
std::string nameOfLayer(int layer);
// The mask bit of one layer (0 for an out-of-range number).
inline int32_t layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int32_t>(1u << layer) : 0;
}

}  // namespace vp

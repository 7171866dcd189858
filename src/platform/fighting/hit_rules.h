// The frame-data rules of a contact, as pure functions: combo damage scaling, the juggle limit,
// which guard blocks which attack, and where a fighter's box lies in the world.
#pragma once

#include <cstdint>

#include "platform/fighting/fighter_data.h"

namespace vp::fighting {

// The damage of the `hitNumber`-th hit of a combo (1 for the first): full until
// `scalingFromHit`, then `scalingStep` percent less per hit, never under `scalingFloor` percent;
// at least 1 for a move that does damage.
int32_t scaledDamage(int32_t damage, int32_t hitNumber, const BattleRules& rules);
// Whether a fighter in the air that has used `used` juggle points can be hit by a move costing `cost`.
bool juggleAllowed(int32_t used, int32_t cost, const BattleRules& rules);
// Whether a guard (crouching or standing) stops an attack of `level`.
bool guardStops(HitLevel level, bool crouching);

// A box in the world: x from `left` to `right`, y from `bottom` to `top`.
struct WorldBox {
    int32_t left = 0, right = 0, bottom = 0, top = 0;
};
// `box` of a fighter standing at (`x`, `y`) facing `facing`.
WorldBox toWorld(const Box& box, int32_t x, int32_t y, int32_t facing);
// Whether two world boxes share any area.
bool overlaps(const WorldBox& a, const WorldBox& b);

}  // namespace vp::fighting

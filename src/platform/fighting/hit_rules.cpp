/*
 * Works in whole numbers and keeps no state, so the same contact gives the same result each time.
 */
#include "platform/fighting/hit_rules.h"

#include <algorithm>

namespace vp::fighting {

int32_t scaledDamage(int32_t damage, int32_t hitNumber, const BattleRules& rules) {
    if (damage <= 0) return 0;
    // With the defaults, hit 2 counts 0 and does full damage, hit 3 counts 1 for 85 percent, and
    // hit 8 counts 6, where 10 percent is raised to the floor of 30.
    const int32_t scaledHits = std::max(0, hitNumber - rules.scalingFromHit + 1);
    const int32_t percent = std::max(rules.scalingFloor, 100 - rules.scalingStep * scaledHits);
    return std::max<int32_t>(1, damage * std::min(percent, 100) / 100);
}

bool juggleAllowed(int32_t used, int32_t cost, const BattleRules& rules) { return used + cost <= rules.juggleLimit; }

bool guardStops(HitLevel level, bool crouching) {
    switch (level) {
        case HitLevel::Mid: return true;
        case HitLevel::Low: return crouching;
        case HitLevel::Overhead: return !crouching;
    }
    return true;
}

WorldBox toWorld(const Box& box, int32_t x, int32_t y, int32_t facing) {
    WorldBox out;
    if (facing >= 0) {
        out.left = x + box.x;
        out.right = x + box.x + box.w;
    } else {
        // Mirrors the box about x: offset 100 and width 200 at x = 1000 span 700..900.
        out.left = x - box.x - box.w;
        out.right = x - box.x;
    }
    out.bottom = y + box.y;
    out.top = y + box.y + box.h;
    return out;
}

bool overlaps(const WorldBox& a, const WorldBox& b) {
    // Strict comparisons, so boxes that only share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

}  // namespace vp::fighting

#include "platform/fighting/battle_state.h"

#include <cstring>

namespace vp::fighting {

uint64_t stateHash(const BattleState& state) {
    // FNV-1a over the bytes; the state has no padding, so equal states hash equal.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&state);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof state; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

bool sameState(const BattleState& a, const BattleState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace vp::fighting

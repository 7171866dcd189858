/*
 * Hands out handle slots, reusing the last freed first; release bumps the generation, so a handle
 * holding 1 fails against 2.
 */
#include "platform/engine/handle.h"

namespace vp {

uint32_t HandleTable::acquire(Identity* item) {
    if (!free_.empty()) {
        uint32_t index = free_.back();
        free_.pop_back();
        slots_[index].item = item;
        return index;
    }
    slots_.push_back(Slot{item, 1});
    return static_cast<uint32_t>(slots_.size() - 1);
}

void HandleTable::release(uint32_t index) {
    // Slot 0 must never reach the free list, since empty handles point at it.
    if (index == 0) return;
    Slot& s = slots_[index];
    s.item = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // generation 0 only ever names "missing"
    free_.push_back(index);
}

HandleTable& handles() {
    // Built on first use, so identities constructed during static initialization find it ready.
    static HandleTable table;
    return table;
}

}  // namespace vp

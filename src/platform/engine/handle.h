// Handles: every reference to an object, component or asset goes through one of these, so a
// reference to something destroyed reads as missing instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace vp {

class Identity;

// The table every handle resolves through; slot 0 is the permanent "missing" slot.
class HandleTable {
public:
    struct Slot {
        Identity* item = nullptr;
        uint32_t generation = 1;
    };

    // Gives `item` a fresh slot and returns its index.
    uint32_t acquire(Identity* item);
    // Empties the slot: every handle to it reads as missing from now on.
    void release(uint32_t index);
    // The item in the slot when the generation still matches, else nullptr.
    Identity* resolve(uint32_t index, uint32_t generation) const {
        const Slot& s = slots_[index];
        return s.generation == generation ? s.item : nullptr;
    }
    uint32_t generation(uint32_t index) const { return slots_[index].generation; }
    // Live slots (tests, benchmarks).
    size_t liveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    std::vector<Slot> slots_{Slot{nullptr, 0}};
    std::vector<uint32_t> free_;
};

// The process-wide handle table.
HandleTable& handles();

// What an identity is: a scene object, a component (behaviours included) or a loaded asset.
enum class IdentityKind : uint8_t { Object, Component, Asset };

// Base of everything a handle can refer to.
class Identity {
public:
    explicit Identity(IdentityKind kind) : kind_(kind), index_(handles().acquire(this)),
        generation_(handles().generation(index_)) {}
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    virtual ~Identity() { releaseHandle(); }

    IdentityKind identityKind() const { return kind_; }
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    // True until the item is destroyed (its handles read as missing from then on).
    bool alive() const { return index_ != 0; }

protected:
    // Makes every handle to this item read as missing; safe to call twice.
    void releaseHandle() {
        if (index_ == 0) return;
        handles().release(index_);
        index_ = 0;
    }

private:
    IdentityKind kind_;
    uint32_t index_;
    uint32_t generation_;
};

// A typed handle: reads as the item while it lives, as nullptr once it is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* item) { *this = item; }
    Ref& operator=(T* item) {
        if (item && item->alive()) {
            index_ = item->handleIndex();
            generation_ = item->handleGeneration();
        } else {
            index_ = 0;
            generation_ = 0;
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { *this = static_cast<T*>(other.get()); }

    // The item, or nullptr when it never was or is gone.
    T* get() const { return static_cast<T*>(handles().resolve(index_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace vp

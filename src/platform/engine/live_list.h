// LiveList: the components of one kind that are live now (cameras, lights, renderers ...), in the
// order they went live. Each member keeps its own slot index, so joining and leaving cost O(1);
// a leaver leaves a hole that the next walk closes, keeping the order, the way the engine's hook
// lists do. Walks are safe against members joining or leaving while they run: a leaver is skipped,
// a joiner is visited when it joined ahead of the walk's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vp {

// A member's place in its list: -1 while out.
struct LiveSlot {
    LiveSlot() = default;
    // A copied component starts outside every list: a place is never copied.
    LiveSlot(const LiveSlot&) {}
    LiveSlot& operator=(const LiveSlot&) { return *this; }
    int32_t index = -1;
    bool in() const { return index >= 0; }
};

template <class T>
class LiveList {
public:
    // Puts `item` in (live) or takes it out; joining twice or leaving twice is a no-op.
    void set(T* item, LiveSlot& slot, bool live) {
        if (live) join(item, slot);
        else leave(slot);
    }
    // Appends `item` unless it is already in.
    void join(T* item, LiveSlot& slot) {
        if (slot.in()) return;
        slot.index = static_cast<int32_t>(entries_.size());
        entries_.push_back({item, &slot});
        ++count_;
    }
    // Takes the member out (from its destructor too); it is never visited again.
    void leave(LiveSlot& slot) {
        if (!slot.in()) return;
        entries_[static_cast<size_t>(slot.index)] = {};
        slot.index = -1;
        --count_;
        ++holes_;
    }
    // How many members are in.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // One pass over the members in order (`for (T* t : list.walk())`); holes are closed first
    // when no other walk is running.
    class Walk {
    public:
        class Iterator {
        public:
            T* operator*() const { return list_->entries_[index_].item; }
            Iterator& operator++() {
                ++index_;
                skipHoles();
                return *this;
            }
            bool operator!=(const Iterator& end) const { return index_ < list_->entries_.size() && index_ != end.index_; }

        private:
            friend class Walk;
            Iterator(const LiveList* list, size_t index) : list_(list), index_(index) { skipHoles(); }
            void skipHoles() {
                while (index_ < list_->entries_.size() && !list_->entries_[index_].item) ++index_;
            }
            const LiveList* list_;
            size_t index_;
        };
        explicit Walk(LiveList& list) : list_(list) {
            if (list_.walking_++ == 0) list_.compact();
        }
        ~Walk() { --list_.walking_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        Iterator begin() const { return Iterator(&list_, 0); }
        // Open-ended: members that join during the walk are reached too.
        Iterator end() const { return Iterator(&list_, SIZE_MAX); }

    private:
        LiveList& list_;
    };
    Walk walk() { return Walk(*this); }

    // The members in order, copied (for callers that sort or keep them).
    std::vector<T*> snapshot() {
        std::vector<T*> out;
        out.reserve(count_);
        for (T* t : walk()) out.push_back(t);
        return out;
    }

private:
    struct Entry {
        T* item = nullptr;
        LiveSlot* slot = nullptr;
    };
    void compact() {
        if (holes_ == 0) return;
        size_t w = 0;
        for (const Entry& e : entries_) {
            if (!e.item) continue;
            e.slot->index = static_cast<int32_t>(w);
            entries_[w++] = e;
        }
        entries_.resize(w);
        holes_ = 0;
    }

    std::vector<Entry> entries_;
    size_t count_ = 0;
    size_t holes_ = 0;
    int walking_ = 0;
};

// The one list of live members of kind T. Never freed: components may outlive static
// destruction order.
template <class T>
LiveList<T>& liveListOf() {
    static auto* list = new LiveList<T>;
    return *list;
}

}  // namespace vp

// Event<Args...>: a program-wide event. Listeners are methods of an owner (a behaviour or any
// other identity, held through its handle) or plain functions. Raising calls a snapshot of the
// listeners taken when the raise begins, skipping those whose owner has been destroyed by then.
//
//   static inline vp::Event<int> scoreChanged;
//   scoreChanged.add(this, &ScoreLabel::onScore);   // in onEnable
//   scoreChanged.remove(this, &ScoreLabel::onScore); // in onDisable
//   scoreChanged.raise(score);
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/log.h"

namespace vp {

template <class... Args>
class Event {
public:
    // Names a function listener for remove(); 0 names none.
    using Token = uint64_t;

    Event() = default;
    // Listeners belong to one event: copies start empty.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Adds `owner`'s `method` as a listener; the same pair may be added more than once.
    template <class T, class C>
    void add(T* owner, void (C::*method)(Args...)) {
        static_assert(std::is_base_of_v<Identity, T>, "an event listener's owner must be an Identity");
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the owner's type");
        if (!owner || !owner->alive() || !method) {
            log::error("Event listener not added: its owner is missing or its method is null");
            return;
        }
        prune();
        listeners_.push_back(std::make_shared<MemberListener<T, C>>(owner, method));
    }
    // Removes the most recently added listener with this owner and method (if any).
    template <class T, class C>
    void remove(T* owner, void (C::*method)(Args...)) {
        if (!owner) return;
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            auto* m = dynamic_cast<MemberListener<T, C>*>(it->get());
            if (m && m->owner.get() == owner && m->method == method) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    // Adds a function listener; returns the token that removes it (0 for an empty function).
    Token add(std::function<void(Args...)> listener) {
        if (!listener) {
            log::error("Event listener not added: the function is empty");
            return 0;
        }
        prune();
        auto l = std::make_shared<FunctionListener>(std::move(listener));
        l->token = nextToken_++;
        listeners_.push_back(l);
        return l->token;
    }
    // Removes the function listener added under `token`.
    void remove(Token token) {
        if (token == 0) return;
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if ((*it)->token == token) {
                listeners_.erase(it);
                return;
            }
    }
    // Whether any listener would be called: a function, or a method whose owner still lives.
    bool hasListeners() const {
        for (const auto& l : listeners_)
            if (l->live()) return true;
        return false;
    }
    // Calls every listener present when the raise begins, in the order they were added; one
    // whose owner is destroyed by then (or by an earlier listener) is skipped. A listener that
    // throws is logged and the rest still run.
    void raise(Args... args) {
        if (listeners_.empty()) return;
        // The snapshot keeps each listener alive even if it is removed, or the event itself goes,
        // while the raise runs; nothing below touches `this`.
        const std::vector<std::shared_ptr<Listener>> snapshot = listeners_;
        for (const auto& l : snapshot) {
            try {
                l->call(args...);
            } catch (const std::exception& e) {
                log::error(std::string("An event listener threw: ") + e.what());
            } catch (...) {
                log::error("An event listener threw");
            }
        }
    }
    // Removes every listener.
    void clear() { listeners_.clear(); }

private:
    struct Listener {
        virtual ~Listener() = default;
        virtual bool live() const = 0;
        // Calls the listener unless its owner is gone.
        virtual void call(Args... args) = 0;
        Token token = 0;
    };
    template <class T, class C>
    struct MemberListener : Listener {
        MemberListener(T* o, void (C::*m)(Args...)) : owner(o), method(m) {}
        bool live() const override { return static_cast<bool>(owner); }
        void call(Args... args) override {
            if (T* o = owner.get()) (static_cast<C*>(o)->*method)(args...);
        }
        Ref<T> owner;
        void (C::*method)(Args...);
    };
    struct FunctionListener : Listener {
        explicit FunctionListener(std::function<void(Args...)> f) : fn(std::move(f)) {}
        bool live() const override { return true; }
        void call(Args... args) override { fn(args...); }
        std::function<void(Args...)> fn;
    };

    // Drops listeners whose owner is gone, so a long-lived event does not grow with them.
    void prune() {
        std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) { return !l->live(); });
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
    Token nextToken_ = 1;
};

}  // namespace vp

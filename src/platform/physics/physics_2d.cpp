#include "platform/physics/physics_2d.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/engine/behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

using Key = std::pair<uint64_t, uint64_t>;
using Pair = std::pair<Collider2D*, Collider2D*>;

// Live colliders and the contacts standing after the last step. Never freed: components may
// outlive static destruction order at exit.
struct World2D {
    std::map<uint64_t, Collider2D*> colliders;  // in creation order
    std::map<Key, Pair> pairs;                   // ordered by the pair's serials
    std::vector<Pair> pendingExits;              // exits of the step being told
    std::set<Key> pendingEnters;                 // contacts of the step whose enter is still to come
};

World2D& world() {
    static auto* w = new World2D();
    return *w;
}

Key keyOf(const Collider2D* a, const Collider2D* b) {
    return {std::min(a->serial(), b->serial()), std::max(a->serial(), b->serial())};
}

// Behaviours that hear a collider's contacts: those of its object and of its body's object.
void receivers(Collider2D* c, std::vector<Ref<Behaviour>>& out) {
    SceneObject* objects[2] = {c->object(), nullptr};
    if (Rigidbody2D* r = c->attachedRigidbody(); r && r->object() != objects[0]) objects[1] = r->object();
    for (SceneObject* o : objects) {
        if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->alive() && (b->hookMask() & kHookTriggers2D))
                out.emplace_back(b);
    }
}

void deliver(Collider2D* a, Collider2D* b, bool enter) {
    std::vector<Ref<Behaviour>> onA, onB;
    receivers(a, onA);
    receivers(b, onB);
    for (auto& r : onA)
        if (Behaviour* h = r.get()) enter ? h->onTriggerEnter2D(b) : h->onTriggerExit2D(b);
    for (auto& r : onB)
        if (Behaviour* h = r.get()) enter ? h->onTriggerEnter2D(a) : h->onTriggerExit2D(a);
}

// What the contact test reads of one collider, read once a step: nothing runs between the tests
// of one step, so every pair sees the values it would read itself.
struct Standing {
    Collider2D* collider;
    SceneObject* object;
    Rigidbody2D* body;  // attachedRigidbody()
    bool unsimulated;   // under a body switched off from the simulation
    bool hasArea;       // a screen rectangle of positive size
    ScreenRect rect;
};

Standing standingOf(Collider2D* c) {
    Standing s{c, c->object(), c->attachedRigidbody(), false, false, c->screenRect()};
    for (Transform* t = &c->object()->transform(); t; t = t->parent())
        if (auto* r = t->object()->getComponent<Rigidbody2D>(); r && r->live()) {
            s.unsimulated = !r->simulated;
            break;
        }
    const Vec2 size = s.rect.size();
    s.hasArea = size.x > 0 && size.y > 0;
    return s;
}

// Whether a contact between the two stands: a trigger on either side, different objects, not one
// body, neither under a body switched off from the simulation (that takes its colliders out of
// every contact), layers that meet, and screen rectangles that overlap (Collider2D::touches).
bool standingPair(const Standing& a, const Standing& b) {
    if (a.collider == b.collider || a.object == b.object || !(a.collider->isTrigger || b.collider->isTrigger))
        return false;
    if (a.body && a.body == b.body) return false;
    if (a.unsimulated || b.unsimulated) return false;
    if (Physics::getIgnoreLayerCollision(a.object->layer, b.object->layer)) return false;
    if (!a.hasArea || !b.hasArea) return false;
    return a.rect.min.x <= b.rect.max.x && b.rect.min.x <= a.rect.max.x && a.rect.min.y <= b.rect.max.y &&
           b.rect.min.y <= a.rect.max.y;
}

void updateContacts() {
    World2D& w = world();
    std::map<Key, Pair> now;
    std::vector<Standing> standing;
    standing.reserve(w.colliders.size());
    for (auto& [serial, c] : w.colliders) standing.push_back(standingOf(c));
    for (size_t ia = 0; ia < standing.size(); ++ia)
        for (size_t ib = ia + 1; ib < standing.size(); ++ib) {
            const Standing& a = standing[ia];
            const Standing& b = standing[ib];
            if (standingPair(a, b)) now.emplace(keyOf(a.collider, b.collider), Pair(a.collider, b.collider));
        }
    std::vector<Pair> exits, enters;
    for (auto& [key, p] : w.pairs)
        if (!now.count(key)) exits.push_back(p);
    for (auto& [key, p] : now)
        if (!w.pairs.count(key)) enters.push_back(p);
    w.pairs = std::move(now);
    w.pendingExits = std::move(exits);
    for (const Pair& p : enters) w.pendingEnters.insert(keyOf(p.first, p.second));
    for (size_t i = 0; i < w.pendingExits.size(); ++i) {
        auto [a, b] = w.pendingExits[i];
        if (!a) continue;  // already told, when one of them left the world
        w.pendingExits[i] = {nullptr, nullptr};
        deliver(a, b, false);
    }
    w.pendingExits.clear();
    // Hooks may switch colliders off as they run; an enter is told only while the pair stands
    // (a collider leaving the world takes its pairs with it, so a standing pair is two live ones).
    for (const Pair& p : enters) {
        const Key key = keyOf(p.first, p.second);
        if (!w.pendingEnters.erase(key)) continue;  // ended before its turn, untold
        auto it = w.pairs.find(key);
        if (it != w.pairs.end()) deliver(it->second.first, it->second.second, true);
    }
    w.pendingEnters.clear();
}

}  // namespace

void Physics2D::colliderLive(Collider2D* c) { world().colliders[c->serial()] = c; }

void Physics2D::colliderGone(Collider2D* c) {
    World2D& w = world();
    if (!w.colliders.erase(c->serial())) return;
    // Every contact it was part of ends now, while both colliders are still in memory.
    // A contact whose enter was never told ends without an exit.
    std::vector<Pair> ended;
    for (auto it = w.pairs.begin(); it != w.pairs.end();) {
        if (it->second.first == c || it->second.second == c) {
            if (!w.pendingEnters.erase(it->first)) ended.push_back(it->second);
            it = w.pairs.erase(it);
        } else {
            ++it;
        }
    }
    // Exits of this step still waiting for their turn go out now, too.
    for (auto& p : w.pendingExits)
        if (p.first == c || p.second == c) {
            ended.push_back(p);
            p = {nullptr, nullptr};
        }
    for (auto& [a, b] : ended) deliver(a, b, false);
}

void Physics2D::simulate(float dt) {
    // The bodies move first (moving one runs no hook, so the list stays as it is).
    for (Rigidbody2D* r : Rigidbody2D::liveBodies()) r->advance(dt);
    updateContacts();
}

std::vector<Collider2D*> Physics2D::overlapPoint(Vec2 p) {
    std::vector<Collider2D*> out;
    for (auto& [serial, c] : world().colliders) {
        ScreenRect r = c->screenRect();
        if (r.size().x > 0 && r.size().y > 0 && p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y)
            out.push_back(c);
    }
    return out;
}

int Physics2D::colliderCount() { return static_cast<int>(world().colliders.size()); }

void installPhysics2D() {
    engine().removeSystem("physics2d");
    engine().addSystem(Phase::PhysicsStep, "physics2d",
                       [] { Physics2D::simulate(static_cast<float>(engine().time().fixedDeltaTime)); });
}

VP_REGISTER(Physics2D) {
    type.VP_STATIC_METHOD(simulate).VP_STATIC_METHOD(overlapPoint).VP_STATIC_METHOD(colliderCount);
}

}  // namespace vp

// The physics world on Bullet. Every live collider owns a query object (a lone collision object
// that never takes part in the simulation: raycasts, overlaps and triggers look only at these).
// The simulation holds one rigid body per live Rigidbody, shaped as a compound of the solid
// colliders that move with it, plus one fixed object per solid static collider.
#include "platform/physics/physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/engine/behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vp {

namespace {

constexpr int kSimGroup = 1;    // broadphase group of simulated objects
constexpr int kQueryGroup = 2;  // broadphase group of query objects (pair with nothing)
constexpr float kTouchSlop = 1e-4f;
constexpr float kMaxRayLength = 1e5f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vp3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat vpq(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform bt(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    constexpr float kMin = 1e-4f;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 h = glm::max(glm::abs(s.halfExtents), Vec3(kMin));
            auto box = std::make_unique<btBoxShape>(bt(h));
            box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(std::fabs(s.radius), kMin));
        case ColliderShape::Kind::Capsule: {
            float r = std::max(std::fabs(s.radius), kMin);
            float cylinder = std::max(0.0f, std::fabs(s.height) - 2 * r);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMin);
}

// Poses are compared exactly: any change from outside must reach the simulation.
bool samePose(Vec3 p, Quat q, Vec3 p2, Quat q2) { return p == p2 && q == q2; }

}  // namespace

// --- Per-component state ---

struct Collider::State {
    ColliderShape built;
    bool hasShape = false;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject query;
    bool queryInWorld = false;
    std::unique_ptr<btCollisionObject> fixed;  // solid static colliders in the simulation
    bool fixedInWorld = false;
    bool live = false;
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
    int layer = 0;
};

struct BodyChild {
    uint64_t serial;
    ColliderShape shape;
    Vec3 pos;
    Quat rot;
    bool operator==(const BodyChild&) const = default;
};

struct Rigidbody::State {
    std::vector<BodyChild> children;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool builtKinematic = false;
    float builtMass = -1;
    bool live = false;
    bool hasWritten = false;
    Vec3 writtenPos{0, 0, 0};
    Quat writtenRot{1, 0, 0, 0};
};

// --- The world ---

class PhysicsWorld {
public:
    PhysicsWorld()
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        filter_.owner = this;
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        resetSettings();
    }

    void resetSettings() {
        for (auto& row : matrix_) row = 0xffffffffu;
        setGravity(Vec3(0, -9.81f, 0));
    }

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g) {
        gravity_ = g;
        world_.setGravity(bt(g));
    }

    bool collides(int a, int b) const {
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
        return (matrix_[a] >> b) & 1u;
    }
    void ignoreLayers(int a, int b, bool ignore) {
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
            log::error("Physics.ignoreLayerCollision: layer out of range (" + std::to_string(a) + ", " +
                       std::to_string(b) + ")");
            return;
        }
        if (ignore) {
            matrix_[a] &= ~(1u << b);
            matrix_[b] &= ~(1u << a);
        } else {
            matrix_[a] |= 1u << b;
            matrix_[b] |= 1u << a;
        }
    }

    // --- Membership ---

    void colliderLive(Collider* c) {
        Collider::State& s = *c->physicsState();
        s.live = true;
        colliders_[c->serial()] = c;
        syncQuery(c);
    }

    void colliderGone(Collider* c) {
        Collider::State& s = *c->physicsState();
        if (!s.live) return;
        s.live = false;
        colliders_.erase(c->serial());
        removeQuery(s);
        removeFixed(s);
        // Every contact it was part of ends now, while both colliders are still in memory.
        std::vector<std::pair<Collider*, Collider*>> ended;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            if (it->second.first == c || it->second.second == c) {
                ended.push_back(it->second);
                it = pairs_.erase(it);
            } else {
                ++it;
            }
        }
        // Exits of this step still waiting for their turn go out now, too.
        for (auto& p : pendingExits_)
            if (p.first == c || p.second == c) {
                ended.push_back(p);
                p = {nullptr, nullptr};
            }
        for (auto& [a, b] : ended) deliver(a, b, false);
    }

    void colliderDestroyed(Collider* c) {
        colliderGone(c);
        Collider::State& s = *c->physicsState();
        removeQuery(s);
        removeFixed(s);
    }

    void bodyLive(Rigidbody* r) {
        r->physicsState()->live = true;
        bodies_[r] = r;
    }
    void bodyGone(Rigidbody* r) {
        Rigidbody::State& s = *r->physicsState();
        s.live = false;
        bodies_.erase(r);
        removeBody(s);
    }

    // --- Syncing ---

    void syncQuery(Collider* c) {
        Collider::State& s = *c->physicsState();
        ColliderShape shape = c->worldShape();
        Transform& t = c->transform();
        Quat rot = t.rotation();
        Vec3 pos = c->worldCenter();
        int layer = c->object()->layer;
        if (!s.hasShape || !(shape == s.built)) {
            removeQuery(s);
            removeFixed(s);
            s.shape = makeShape(shape);
            s.built = shape;
            s.hasShape = true;
            s.query.setCollisionShape(s.shape.get());
            s.query.setUserPointer(c);
            s.query.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s.pos = pos;
            s.rot = rot;
            s.query.setWorldTransform(bt(pos, rot));
        }
        s.layer = layer;
        if (!s.queryInWorld) {
            s.query.setWorldTransform(bt(pos, rot));
            s.pos = pos;
            s.rot = rot;
            world_.addCollisionObject(&s.query, kQueryGroup, 0);
            s.queryInWorld = true;
        } else if (!samePose(pos, rot, s.pos, s.rot)) {
            s.pos = pos;
            s.rot = rot;
            s.query.setWorldTransform(bt(pos, rot));
            world_.updateSingleAabb(&s.query);
        }
    }

    void syncAllQueries() {
        for (auto& [serial, c] : colliders_) syncQuery(c);
    }

    // Solid colliders with no body are fixed objects of the simulation.
    void syncFixed(Collider* c, bool wanted) {
        Collider::State& s = *c->physicsState();
        if (!wanted) {
            removeFixed(s);
            return;
        }
        if (!s.fixed) {
            s.fixed = std::make_unique<btCollisionObject>();
            s.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            s.fixed->setUserPointer(c);
            s.fixed->setFriction(0.6f);
        }
        s.fixed->setCollisionShape(s.shape.get());
        s.fixed->setUserIndex2(s.layer);
        btTransform want = bt(s.pos, s.rot);
        if (!s.fixedInWorld) {
            s.fixed->setWorldTransform(want);
            world_.addCollisionObject(s.fixed.get(), kSimGroup, kSimGroup);
            s.fixedInWorld = true;
        } else if (!(s.fixed->getWorldTransform() == want)) {
            btVector3 lo0, hi0, lo1, hi1;
            s.fixed->getCollisionShape()->getAabb(s.fixed->getWorldTransform(), lo0, hi0);
            s.fixed->setWorldTransform(want);
            world_.updateSingleAabb(s.fixed.get());
            s.fixed->getCollisionShape()->getAabb(want, lo1, hi1);
            lo0.setMin(lo1);
            hi0.setMax(hi1);
            wakeBodiesIn(lo0 - btVector3(0.1f, 0.1f, 0.1f), hi0 + btVector3(0.1f, 0.1f, 0.1f));
        }
    }

    // Bodies resting near something that moved must notice it.
    void wakeBodiesIn(const btVector3& lo, const btVector3& hi) {
        for (auto& [key, r] : bodies_) {
            Rigidbody::State& s = *r->physicsState();
            if (!s.body || !s.inWorld || s.builtKinematic || s.body->isActive()) continue;
            btVector3 blo, bhi;
            s.body->getAabb(blo, bhi);
            if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) s.body->activate(true);
        }
    }

    void syncBody(Rigidbody* r, std::vector<BodyChild> children, const std::vector<Collider*>& colliders) {
        Rigidbody::State& s = *r->physicsState();
        Transform& t = r->transform();
        Vec3 pos = t.position();
        Quat rot = t.rotation();
        float mass = std::max(r->mass, 1e-4f);
        bool kinematic = r->isKinematic;
        if (!s.body || !(children == s.children) || kinematic != s.builtKinematic || mass != s.builtMass) {
            removeBody(s);
            s.children = std::move(children);
            s.childShapes.clear();
            s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.children.size()));
            for (size_t i = 0; i < s.children.size(); ++i) {
                s.childShapes.push_back(makeShape(s.children[i].shape));
                s.compound->addChildShape(bt(s.children[i].pos, s.children[i].rot), s.childShapes.back().get());
            }
            btCollisionShape* shape = s.children.empty() ? static_cast<btCollisionShape*>(&s.empty) : s.compound.get();
            btVector3 inertia(0, 0, 0);
            if (!kinematic) {
                if (s.children.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
                else s.compound->calculateLocalInertia(mass, inertia);
            }
            btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape, inertia);
            info.m_friction = 0.6f;
            info.m_startWorldTransform = bt(pos, rot);
            s.body = std::make_unique<btRigidBody>(info);
            s.body->setUserPointer(r);
            if (kinematic) {
                s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                s.body->setActivationState(DISABLE_DEACTIVATION);
            } else {
                s.body->setLinearVelocity(bt(r->velocity_));
                s.body->setAngularVelocity(bt(r->angularVelocity_));
            }
            s.builtKinematic = kinematic;
            s.builtMass = mass;
            s.hasWritten = false;
        }
        btRigidBody& b = *s.body;
        int layer = colliders.empty() ? r->object()->layer : colliders.front()->object()->layer;
        b.setUserIndex2(layer);
        if (!s.inWorld) {
            world_.addRigidBody(&b, kSimGroup, kSimGroup);
            s.inWorld = true;
        }
        // Someone moved the transform since the body last wrote it (or the body follows it).
        if (kinematic || !s.hasWritten || !samePose(pos, rot, s.writtenPos, s.writtenRot)) {
            b.setWorldTransform(bt(pos, rot));
            b.setInterpolationWorldTransform(b.getWorldTransform());
            world_.updateSingleAabb(&b);
            if (!kinematic) b.activate(true);
            s.writtenPos = pos;
            s.writtenRot = rot;
            s.hasWritten = true;
        }
        if (!kinematic) {
            b.setFlags(r->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(r->useGravity ? bt(gravity_) : btVector3(0, 0, 0));
            float dt = std::max(0.0f, r->drag), adt = std::max(0.0f, r->angularDrag);
            b.setDamping(1 - std::exp(-dt), 1 - std::exp(-adt));
            btVector3 free(r->freezeRotationX ? 0 : 1, r->freezeRotationY ? 0 : 1, r->freezeRotationZ ? 0 : 1);
            b.setAngularFactor(free);
            if (free != btVector3(1, 1, 1)) b.setAngularVelocity(b.getAngularVelocity() * free);
            if (r->force_ != Vec3(0)) {
                b.applyCentralForce(bt(r->force_));
                b.activate(true);
            }
        }
        r->force_ = Vec3(0);
    }

    void writeBack(Rigidbody* r) {
        Rigidbody::State& s = *r->physicsState();
        if (!s.body || !s.inWorld || s.builtKinematic) return;
        const btTransform& w = s.body->getWorldTransform();
        Vec3 pos = vp3(w.getOrigin());
        Quat rot = glm::normalize(vpq(w.getRotation()));
        r->transform().setPositionAndRotation(pos, rot);
        // Read back what the transform holds, so the next step sees no outside move.
        s.writtenPos = r->transform().position();
        s.writtenRot = r->transform().rotation();
        r->velocity_ = vp3(s.body->getLinearVelocity());
        r->angularVelocity_ = vp3(s.body->getAngularVelocity());
    }

    void syncAll() {
        syncAllQueries();
        // Which solid colliders ride on which body.
        std::unordered_map<Rigidbody*, std::vector<Collider*>> riders;
        for (auto& [serial, c] : colliders_) {
            Rigidbody* r = c->isTrigger ? nullptr : c->attachedRigidbody();
            syncFixed(c, !c->isTrigger && !r);
            if (r) riders[r].push_back(c);
        }
        for (auto& [key, r] : bodies_) {
            std::vector<BodyChild> children;
            const std::vector<Collider*>& list = riders[r];
            Vec3 bp = r->transform().position();
            Quat inv = glm::inverse(r->transform().rotation());
            for (Collider* c : list) {
                const Collider::State& cs = *c->physicsState();
                children.push_back({c->serial(), cs.built, inv * (cs.pos - bp), glm::normalize(inv * cs.rot)});
            }
            syncBody(r, std::move(children), list);
        }
    }

    void step(float dt) {
        syncAll();
        if (dt > 0) world_.stepSimulation(dt, 0, dt);
        for (auto& [key, r] : bodies_) writeBack(r);
        syncAllQueries();
        updateTriggers();
    }

    // --- Triggers ---

    bool pairAllowed(const Collider* a, const Collider* b) const {
        if (a == b || a->object() == b->object()) return false;
        Rigidbody* ra = a->attachedRigidbody();
        if (ra && ra == b->attachedRigidbody()) return false;
        return collides(a->physicsState()->layer, b->physicsState()->layer);
    }

    struct TouchCallback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::function<bool(const Collider*)> accept;
        std::vector<Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & kQueryGroup)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* c = static_cast<const Collider*>(o->getUserPointer());
            return o != self && c && c->physicsState()->live && accept(c);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > kTouchSlop) return 0;
            const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject()
                                                                             : w0->getCollisionObject();
            auto* c = static_cast<Collider*>(other->getUserPointer());
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    };

    void updateTriggers() {
        std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> now;
        for (const auto& entry : colliders_) {
            Collider* t = entry.second;
            if (!t->isTrigger) continue;
            TouchCallback cb;
            cb.self = &t->physicsState()->query;
            cb.accept = [&](const Collider* o) { return pairAllowed(t, o); };
            world_.contactTest(&t->physicsState()->query, cb);
            for (Collider* o : cb.found) {
                std::pair<uint64_t, uint64_t> key(std::min(t->serial(), o->serial()), std::max(t->serial(), o->serial()));
                Collider* first = key.first == t->serial() ? t : o;
                Collider* second = first == t ? o : t;
                now.emplace(key, std::make_pair(first, second));
            }
        }
        std::vector<std::pair<Collider*, Collider*>> exits, enters;
        for (auto& [key, p] : pairs_)
            if (!now.count(key)) exits.push_back(p);
        for (auto& [key, p] : now)
            if (!pairs_.count(key)) enters.push_back(p);
        pairs_ = std::move(now);
        pendingExits_ = std::move(exits);
        for (size_t i = 0; i < pendingExits_.size(); ++i) {
            auto [a, b] = pendingExits_[i];
            if (!a) continue;  // already told, when one of them left the world
            pendingExits_[i] = {nullptr, nullptr};
            deliver(a, b, false);
        }
        pendingExits_.clear();
        for (auto& [a, b] : enters) enterIfStanding(a->serial(), b->serial());
    }

    // Hooks may switch colliders off as they run; an enter is told only while the pair stands.
    void enterIfStanding(uint64_t a, uint64_t b) {
        auto ia = colliders_.find(a), ib = colliders_.find(b);
        if (ia == colliders_.end() || ib == colliders_.end()) return;
        if (!pairs_.count({std::min(a, b), std::max(a, b)})) return;
        deliver(ia->second, ib->second, true);
    }

    static void receivers(Collider* c, std::vector<Ref<Behaviour>>& out) {
        SceneObject* objects[2] = {c->object(), nullptr};
        if (Rigidbody* r = c->attachedRigidbody(); r && r->object() != objects[0]) objects[1] = r->object();
        for (SceneObject* o : objects) {
            if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
            for (const auto& comp : o->components())
                if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->alive() && (b->hookMask() & kHookTriggers))
                    out.emplace_back(b);
        }
    }

    void deliver(Collider* a, Collider* b, bool enter) {
        std::vector<Ref<Behaviour>> onA, onB;
        receivers(a, onA);
        receivers(b, onB);
        for (auto& r : onA)
            if (Behaviour* h = r.get()) enter ? h->onTriggerEnter(b) : h->onTriggerExit(b);
        for (auto& r : onB)
            if (Behaviour* h = r.get()) enter ? h->onTriggerEnter(a) : h->onTriggerExit(a);
    }

    // --- Queries ---

    struct RayCallback : btCollisionWorld::RayResultCallback {
        int32_t mask;
        bool triggers;
        bool all;
        btVector3 from, to;
        std::vector<RaycastHit> hits;
        float length;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & kQueryGroup)) return false;
            auto* c = static_cast<const Collider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
            if (!c || !c->physicsState()->live) return false;
            if (!(layerBit(c->physicsState()->layer) & mask)) return false;
            return triggers || !c->isTrigger;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            RaycastHit h;
            h.collider = static_cast<Collider*>(r.m_collisionObject->getUserPointer());
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            h.normal = glm::normalize(vp3(n));
            h.point = vp3(from.lerp(to, r.m_hitFraction));
            h.distance = r.m_hitFraction * length;
            m_collisionObject = r.m_collisionObject;
            if (all) {
                hits.push_back(h);
                return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, h);
            return r.m_hitFraction;
        }
    };

    std::vector<RaycastHit> ray(Vec3 origin, Vec3 direction, float maxDistance, int32_t mask, bool triggers, bool all) {
        float len = glm::length(direction);
        if (!(len > 1e-12f) || !std::isfinite(len)) {
            log::error("Physics.raycast: the direction is zero");
            return {};
        }
        if (!(maxDistance > 0)) return {};
        syncAllQueries();
        float dist = std::min(maxDistance, kMaxRayLength);
        Vec3 dir = direction / len;
        RayCallback cb;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.all = all;
        cb.from = bt(origin);
        cb.to = bt(origin + dir * dist);
        cb.length = dist;
        world_.rayTest(cb.from, cb.to, cb);
        std::stable_sort(cb.hits.begin(), cb.hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return std::move(cb.hits);
    }

    std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& where, int32_t mask, bool triggers,
                                   const Collider* exclude = nullptr, bool sync = true) {
        if (sync) syncAllQueries();
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(where);
        TouchCallback cb;
        cb.self = &probe;
        cb.accept = [&](const Collider* c) {
            return c != exclude && (layerBit(c->physicsState()->layer) & mask) && (triggers || !c->isTrigger);
        };
        world_.contactTest(&probe, cb);
        std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
        return std::move(cb.found);
    }

    // Pushes a character out of the solid colliders it overlaps; returns CollisionFlags.
    int depenetrate(CharacterController* cc, Vec3& pos, float minGroundY) {
        Collider::State& s = *cc->physicsState();
        int flags = kCollidedNone;
        Transform& t = cc->transform();
        for (int iter = 0; iter < 8; ++iter) {
            t.setPosition(pos);
            syncQuery(cc);
            struct DeepCallback : TouchCallback {
                float deepest = 0;
                btVector3 push{0, 0, 0};
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                         const btCollisionObjectWrapper* w1, int, int) override {
                    float d = cp.getDistance();
                    if (d >= 0 || d >= deepest) return 0;
                    deepest = d;
                    // The normal points from object 1 towards object 0.
                    btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                    (void)w1;
                    push = n;
                    return 0;
                }
            } cb;
            cb.self = &s.query;
            cb.accept = [&](const Collider* o) {
                if (o->isTrigger || !pairAllowed(cc, o)) return false;
                Rigidbody* r = o->attachedRigidbody();
                return !r || r->isKinematic;
            };
            world_.contactTest(&s.query, cb);
            if (cb.deepest >= 0) break;
            Vec3 n = glm::normalize(vp3(cb.push));
            pos += n * (-cb.deepest + cc->skinWidth * 0.5f);
            if (n.y >= minGroundY) flags |= kCollidedBelow;
            else if (n.y <= -0.7f) flags |= kCollidedAbove;
            else flags |= kCollidedSides;
        }
        t.setPosition(pos);
        syncQuery(cc);
        return flags;
    }

    // Ground probe: whether something solid lies within `gap` under the character.
    bool touchingBelow(CharacterController* cc, float gap) {
        Collider::State& s = *cc->physicsState();
        btTransform probeAt = s.query.getWorldTransform();
        probeAt.setOrigin(probeAt.getOrigin() - btVector3(0, gap, 0));
        std::vector<Collider*> under = overlap(*s.shape, probeAt, kAllLayers, false, cc, false);  // move() synced
        for (Collider* o : under) {
            Rigidbody* r = o->attachedRigidbody();
            if (pairAllowed(cc, o) && (!r || r->isKinematic)) return true;
        }
        return false;
    }

    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }

private:
    struct LayerFilter : btOverlapFilterCallback {
        PhysicsWorld* owner = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
                !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
                return false;
            auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
            auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
            return owner->collides(oa->getUserIndex2(), ob->getUserIndex2());
        }
    };

    void removeQuery(Collider::State& s) {
        if (s.queryInWorld) world_.removeCollisionObject(&s.query);
        s.queryInWorld = false;
    }
    void removeFixed(Collider::State& s) {
        if (s.fixed && s.fixedInWorld) world_.removeCollisionObject(s.fixed.get());
        s.fixedInWorld = false;
    }
    void removeBody(Rigidbody::State& s) {
        if (s.body && s.inWorld) world_.removeRigidBody(s.body.get());
        s.inWorld = false;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    LayerFilter filter_;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t matrix_[kLayerCount] = {};
    std::map<uint64_t, Collider*> colliders_;            // live, in creation order
    std::map<Rigidbody*, Rigidbody*> bodies_;
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> pairs_;  // trigger contacts
    std::vector<std::pair<Collider*, Collider*>> pendingExits_;  // exits of the step being told
};

namespace {
// Never freed: components may outlive static destruction order at exit.
PhysicsWorld& world() {
    static PhysicsWorld* w = new PhysicsWorld();
    return *w;
}
uint64_t nextSerial = 1;
}  // namespace

// --- Colliders ---

bool Bounds::contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Collider::Collider() : serial_(nextSerial++), state_(std::make_unique<State>()) {}

Collider::~Collider() { world().colliderDestroyed(this); }

void Collider::liveChanged(bool nowLive) {
    if (nowLive) world().colliderLive(this);
    else world().colliderGone(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!object()) return nullptr;
    for (Transform* t = &object()->transform(); t; t = t->parent())
        for (const auto& c : t->object()->components())
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->alive() && r->live()) return r;
    return nullptr;
}

Vec3 Collider::worldCenter() const {
    Transform& t = transform();
    if (center == Vec3(0)) return t.position();
    return t.position() + t.rotation() * (center * t.lossyScale());
}

Bounds Collider::bounds() const {
    std::unique_ptr<btCollisionShape> shape = makeShape(worldShape());
    btVector3 lo, hi;
    shape->getAabb(bt(worldCenter(), transform().rotation()), lo, hi);
    Bounds b;
    b.center = (vp3(lo) + vp3(hi)) * 0.5f;
    b.extents = (vp3(hi) - vp3(lo)) * 0.5f;
    return b;
}

ColliderShape BoxCollider::worldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(size * transform().lossyScale()) * 0.5f;
    return s;
}

ColliderShape SphereCollider::worldShape() const {
    Vec3 sc = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = std::fabs(radius) * std::max(sc.x, std::max(sc.y, sc.z));
    return s;
}

ColliderShape CapsuleCollider::worldShape() const {
    Vec3 sc = glm::abs(transform().lossyScale());
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    float along = sc[axis];
    float across = axis == 0 ? maxAbs(sc.y, sc.z) : axis == 1 ? maxAbs(sc.x, sc.z) : maxAbs(sc.x, sc.y);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = axis;
    s.radius = std::fabs(radius) * across;
    s.height = std::max(std::fabs(height) * along, 2 * s.radius);
    return s;
}

// --- Rigidbodies ---

Rigidbody::Rigidbody() : state_(std::make_unique<State>()) {}

Rigidbody::~Rigidbody() { world().bodyGone(this); }

void Rigidbody::liveChanged(bool nowLive) {
    if (nowLive) world().bodyLive(this);
    else world().bodyGone(this);
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (state_->body && !state_->builtKinematic) {
        state_->body->setLinearVelocity(bt(v));
        state_->body->activate(true);
    }
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (state_->body && !state_->builtKinematic) {
        state_->body->setAngularVelocity(bt(w));
        state_->body->activate(true);
    }
}

void Rigidbody::addForce(Vec3 force) {
    if (!isKinematic) force_ += force;
}

void Rigidbody::addImpulse(Vec3 impulse) {
    if (isKinematic) return;
    setVelocity(velocity_ + impulse / std::max(mass, 1e-4f));
}

bool Rigidbody::isSleeping() const {
    return state_->body && state_->inWorld && !state_->builtKinematic && !state_->body->isActive();
}

// --- Character controller ---

int CharacterController::move(Vec3 delta) {
    Transform& t = transform();
    Vec3 start = t.position();
    Vec3 pos = start + delta;
    if (!live()) {
        t.setPosition(pos);
        return lastFlags_ = kCollidedNone;
    }
    float minGroundY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    // In pieces of at most a quarter radius, so nothing thin is skipped and overlaps stay shallow.
    float piece = std::max(worldShape().radius * 0.25f, 1e-3f);
    int pieces = std::clamp(static_cast<int>(std::ceil(glm::length(delta) / piece)), 1, 256);
    int flags = kCollidedNone;
    pos = start;
    world().syncAllQueries();
    for (int i = 0; i < pieces; ++i) {
        pos += delta / static_cast<float>(pieces);
        flags |= world().depenetrate(this, pos, minGroundY);
    }
    if (!(flags & kCollidedBelow) && delta.y <= 0 && world().touchingBelow(this, skinWidth * 2 + kTouchSlop))
        flags |= kCollidedBelow;
    lastFlags_ = flags;
    double dt = engine().time().deltaTime;
    velocity_ = dt > 0 ? (t.position() - start) / static_cast<float>(dt) : Vec3(0);
    return flags;
}

// --- Physics ---

Vec3 Physics::gravity() { return world().gravity(); }
void Physics::setGravity(Vec3 g) { world().setGravity(g); }

RaycastHit Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits = world().ray(origin, direction, maxDistance, layerMask, hitTriggers, false);
    return hits.empty() ? RaycastHit{} : hits.front();
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                            bool hitTriggers) {
    return world().ray(origin, direction, maxDistance, layerMask, hitTriggers, true);
}

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, int32_t layerMask,
                                           bool hitTriggers) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(halfExtents);
    auto shape = makeShape(s);
    return world().overlap(*shape, bt(center, glm::normalize(orientation)), layerMask, hitTriggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, int32_t layerMask, bool hitTriggers) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    auto shape = makeShape(s);
    return world().overlap(*shape, bt(center, Quat(1, 0, 0, 0)), layerMask, hitTriggers);
}

std::vector<Collider*> Physics::overlapCapsule(Vec3 point0, Vec3 point1, float radius, int32_t layerMask,
                                               bool hitTriggers) {
    Vec3 axis = point1 - point0;
    float len = glm::length(axis);
    if (len < 1e-6f) return overlapSphere(point0, radius, layerMask, hitTriggers);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = len + 2 * std::fabs(radius);
    s.axis = 1;
    auto shape = makeShape(s);
    Quat turn(Vec3(0, 1, 0), axis / len);
    return world().overlap(*shape, bt((point0 + point1) * 0.5f, turn), layerMask, hitTriggers);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) { world().ignoreLayers(a, b, ignore); }

bool Physics::getIgnoreLayerCollision(int a, int b) { return !world().collides(a, b); }

void Physics::simulate(float dt) { world().step(dt); }

void Physics::syncTransforms() { world().syncAll(); }

void Physics::resetSettings() { world().resetSettings(); }

int Physics::colliderCount() { return world().colliderCount(); }

int Physics::bodyCount() { return world().bodyCount(); }

void installPhysics() {
    engine().removeSystem("physics");
    engine().addSystem(Phase::PhysicsStep, "physics",
                       [] { Physics::simulate(static_cast<float>(engine().time().fixedDeltaTime)); });
}

}  // namespace vp

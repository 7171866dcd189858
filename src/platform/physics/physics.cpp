// The physics world on Bullet. Every live collider owns a query object (a lone collision object
// in a collision world of its own that is never stepped: raycasts, overlaps and triggers look only
// at these). The simulation holds one rigid body per live Rigidbody, shaped as its one solid
// collider or a compound of the solid colliders that move with it, plus one fixed object per solid
// static collider; fixed objects never test each other.
//
// Nothing is worked out again unless it may have changed: a collider is looked at again when its
// transform's change stamp, its centre, shape, layer or trigger flag moved; the body a collider
// rides on when colliders, bodies or the hierarchy changed; triggers when any query object did.
//
// A solid collider on a moving body's own object is carried: while only the body moved it, its
// query object is left behind and brought up to date when a query asks (raycasts, overlaps, a
// character's move, syncTransforms) or when the trigger test finds it near a trigger (a tree of
// the triggers' boxes is kept for that) or it is touching one.
#include "platform/physics/physics.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/engine/behaviour.h"
#include "platform/engine/engine.h"
#include "platform/engine/live_list.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace vp {

namespace {

constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;    // dynamic bodies: meet everything
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;   // fixed objects, kinematic bodies
constexpr int kQueryGroup = btBroadphaseProxy::SensorTrigger;   // query objects (pair with nothing)
constexpr float kTouchSlop = 1e-4f;
constexpr float kLeafPad = 0.02f;  // a trigger's box reaches this far past its shape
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

bool isIdentity(Vec3 p, Quat q) { return p == Vec3(0) && q == Quat(1, 0, 0, 0); }

}  // namespace

// --- Per-component state ---

struct Collider::State {
    // First, together, what the walk of every query and step reads of every collider.
    // What the last sync saw: the transform's change stamp, the centre and the trigger flag.
    uint64_t seenStamp = 0;
    Vec3 seenCenter{0, 0, 0};
    int layer = 0;
    bool seenTrigger = false;
    bool queryInWorld = false;
    bool behind = false;       // carried by its body: the query object waits for the next query
    bool listed = false;       // in the world's list of colliders left behind
    uint64_t waitStamp = 0;    // the change stamp its transform had when last left behind
    uint64_t clearStamp = 0;   // ... when last found clear of every trigger's box
    uint64_t clearOfTree = 0;  // the triggers' tree as of that finding
    int touches = 0;           // trigger contacts it is part of now
    bool fixedInWorld = false;
    bool fixedWanted = false;  // solid and riding on no body: a fixed object of the simulation
    enum class Fields : uint8_t { Unknown, Box, Sphere, Capsule, Other };
    Fields fields = Fields::Unknown;  // the class whose shape fields are kept below
    Vec3 seenSize{0, 0, 0};  // boxes
    float seenRadius = 0, seenHeight = 0;  // spheres, capsules
    int seenDirection = 0;  // capsules
    // Counts changes of the pose or shape; the fixed object and the body's shape follow it.
    uint64_t version = 1;
    uint64_t shapeVersion = 1;  // counts changes of the shape, the centre and the scale only
    Vec3 seenScale{1, 1, 1};
    uint64_t fixedVersion = 0;
    // The body this collider moves with, as of world epoch `attachedEpoch` (0: not known).
    Rigidbody* attached = nullptr;
    uint64_t attachedEpoch = 0;

    ColliderShape built;
    bool hasShape = false;
    bool live = false;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject query;
    std::unique_ptr<btCollisionObject> fixed;  // solid static colliders in the simulation
    Vec3 pos{0, 0, 0};
    Quat rot{1, 0, 0, 0};
    btDbvtNode* triggerLeaf = nullptr;  // a trigger's box in the triggers' tree
    uint64_t leafVersion = 0;           // `version` when the leaf was placed
};

struct BodyChild {
    uint64_t serial;
    ColliderShape shape;
    Vec3 pos;
    Quat rot;
    bool operator==(const BodyChild&) const = default;
};

struct Rigidbody::State {
    LiveSlot liveSlot;  // its place among the live bodies
    std::vector<BodyChild> children;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool builtKinematic = false;
    float builtMass = -1;
    bool live = false;
    bool hasWritten = false;
    Vec3 writtenPos{0, 0, 0};
    Quat writtenRot{1, 0, 0, 0};
    uint64_t writtenStamp = 0;      // the transform's change stamp once the body last wrote it
    btTransform writtenPose;        // the body's pose the transform last took
    // The solid colliders riding on it (creation order), as of world epoch `ridersEpoch`.
    std::vector<Collider*> riders;
    uint64_t ridersEpoch = 0;
    uint64_t childrenSeen = 0;      // the riders' versions summed when `children` was worked out
    uint64_t versionsSeen = 0;      // the world's count of collider changes then
    // The settings last handed to Bullet.
    bool builtGravity = false;
    float builtDrag = -1, builtAngularDrag = -1;
    btVector3 builtGravityVector{0, 0, 0};
    btVector3 builtFree{1, 1, 1};
    bool settingsKnown = false;
    // The body's shape: its one collider's, a compound of them, or none.
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
};

// --- The world ---

class PhysicsWorld {
public:
    PhysicsWorld()
        : dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          queryDispatcher_(&config_),
          queryBroadphase_(&noPairs_),
          queries_(&queryDispatcher_, &queryBroadphase_, &config_) {
        filter_.owner = this;
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        // Bullet looks again only at the boxes of what moves on its own; fixed objects and bodies
        // moved from outside have theirs put right where they are moved.
        world_.setForceUpdateAllAabbs(false);
        // Query objects never pair: moving one only moves its leaf.
        queryBroadphase_.m_deferedcollide = true;
        // A moving query object's leaf reaches ahead of it, so it is re-sorted less often.
        queryBroadphase_.m_prediction = 1.0f;
        resetSettings();
    }

    void resetSettings() {
        for (auto& row : matrix_) row = 0xffffffffu;
        ++queryChanges_;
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
        ++queryChanges_;
    }

    // --- Membership ---

    void colliderLive(Collider* c) {
        Collider::State& s = *c->physicsState();
        s.live = true;
        colliders_[c->serial()] = c;
        listsStale_ = true;
        ++membership_;
        syncQuery(c);
    }

    void colliderGone(Collider* c) {
        Collider::State& s = *c->physicsState();
        if (!s.live) return;
        s.live = false;
        colliders_.erase(c->serial());
        listsStale_ = true;
        ++membership_;
        removeQuery(s);
        removeFixed(s);
        if (s.listed) std::erase(behind_, c);
        s.behind = s.listed = false;
        // Every contact it was part of ends now, while both colliders are still in memory.
        std::vector<std::pair<Collider*, Collider*>> ended;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            if (it->second.first == c || it->second.second == c) {
                ended.push_back(it->second);
                --it->second.first->physicsState()->touches;
                --it->second.second->physicsState()->touches;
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
        bodies_.join(r, r->physicsState()->liveSlot);
        listsStale_ = true;
        ++membership_;
    }
    void bodyGone(Rigidbody* r) {
        Rigidbody::State& s = *r->physicsState();
        s.live = false;
        bodies_.leave(s.liveSlot);
        listsStale_ = true;
        ++membership_;
        removeBody(s);
    }

    // Changes with every collider or body joining or leaving and every re-parenting: what a
    // collider rides on holds as long as this does.
    uint64_t epoch() {
        if (Transform::hierarchyStamp() != hierarchySeen_) {
            hierarchySeen_ = Transform::hierarchyStamp();
            ++membership_;
        }
        return membership_;
    }

    // The live rigidbody `c` moves with (attachedRigidbody(), kept until the world changes).
    Rigidbody* attached(const Collider* c) {
        Collider::State& s = *c->physicsState();
        uint64_t now = epoch();
        // A body being destroyed reads as gone at once, before it leaves the world.
        if (s.attachedEpoch != now || (s.attached && !s.attached->alive())) {
            s.attached = c->attachedRigidbody();
            s.attachedEpoch = now;
        }
        return s.attached;
    }

    // --- Syncing ---

    // Whether the query object is as the collider stands now (the walk of every query asks this
    // of every collider, so it reads as little as it can).
    static bool upToDate(const Collider* c, const Collider::State& s) { return sameSince(c, s, s.seenStamp); }
    // Whether nothing changed but maybe the transform, and that not since `stamp`.
    static bool sameSince(const Collider* c, const Collider::State& s, uint64_t stamp) {
        const SceneObject* o = c->object();
        return o->transform().changeStamp() == stamp && s.queryInWorld && c->center == s.seenCenter &&
               o->layer == s.layer && c->isTrigger == s.seenTrigger && sameShapeFields(c, s);
    }

    // Brings the collider's query object up to date; with `mayWait`, one that only its body moved
    // is left behind until something asks.
    void syncQuery(Collider* c, bool mayWait = false) {
        Collider::State& s = *c->physicsState();
        if (s.behind) {
            if (mayWait && sameSince(c, s, s.waitStamp)) return;
        } else if (upToDate(c, s)) {
            return;
        }
        if (mayWait && carriedOnly(c, s)) {
            leaveBehind(c, s);
            return;
        }
        resync(c);
    }

    // Whether only its body moved it since the last sync: a solid collider on the body's own
    // object, the body's pose the last thing its transform took, everything else as seen.
    bool carriedOnly(const Collider* c, const Collider::State& s) {
        const SceneObject* o = c->object();
        if (c->isTrigger || s.seenTrigger || !s.queryInWorld || o->layer != s.layer || !(c->center == s.seenCenter) ||
            !sameShapeFields(c, s))
            return false;
        Rigidbody* r = attached(c);
        if (!r || r->object() != o) return false;
        const Rigidbody::State& rs = *r->physicsState();
        return rs.body && rs.inWorld && !rs.builtKinematic && rs.hasWritten &&
               o->transform().changeStamp() == rs.writtenStamp;
    }

    void leaveBehind(Collider* c, Collider::State& s) {
        s.behind = true;
        s.waitStamp = c->transform().changeStamp();
        if (!s.listed) {
            s.listed = true;
            behind_.push_back(c);
        }
    }

    // After a walk that let nothing wait, every one left behind has caught up: the list is done.
    void forgetBehind() {
        for (Collider* c : behind_) c->physicsState()->listed = false;
        behind_.clear();
    }

    // Those left behind that may touch a trigger where they are now, or touched one, catch up;
    // the rest can touch none and stay behind.
    void catchUpNearTriggers() {
        size_t kept = 0;
        for (Collider* c : behind_) {
            Collider::State& s = *c->physicsState();
            if (!s.behind) {
                s.listed = false;
                continue;
            }
            if (s.touches > 0 || nearTrigger(c, s)) {
                s.listed = false;
                resync(c);
                continue;
            }
            behind_[kept++] = c;
        }
        behind_.resize(kept);
    }

    bool nearTrigger(const Collider* c, Collider::State& s) {
        if (!triggerTree_.m_root) return false;
        // Still where it was found clear, and no trigger's box changed since.
        uint64_t stamp = c->transform().changeStamp();
        if (stamp == s.clearStamp && s.clearOfTree == treeChanges_) return false;
        btVector3 lo, hi;
        s.shape->getAabb(bt(c->worldCenter(), c->transform().rotation()), lo, hi);
        struct Any : btDbvt::ICollide {
            bool found = false;
            void Process(const btDbvtNode*) override { found = true; }
        } any;
        triggerTree_.collideTV(triggerTree_.m_root, btDbvtVolume::FromMM(lo, hi), any);
        if (!any.found) {
            s.clearStamp = stamp;
            s.clearOfTree = treeChanges_;
        }
        return any.found;
    }

    // A trigger's box in the triggers' tree follows its query object.
    void placeLeaf(Collider* c, Collider::State& s) {
        if (!c->isTrigger || !s.queryInWorld) {
            dropLeaf(s);
            return;
        }
        if (s.triggerLeaf && s.leafVersion == s.version) return;
        btVector3 lo, hi;
        s.shape->getAabb(s.query.getWorldTransform(), lo, hi);
        const btVector3 pad(kLeafPad, kLeafPad, kLeafPad);
        btDbvtVolume box = btDbvtVolume::FromMM(lo - pad, hi + pad);
        if (s.triggerLeaf) triggerTree_.update(s.triggerLeaf, box);
        else s.triggerLeaf = triggerTree_.insert(box, c);
        s.leafVersion = s.version;
        ++treeChanges_;
    }
    void dropLeaf(Collider::State& s) {
        if (!s.triggerLeaf) return;
        triggerTree_.remove(s.triggerLeaf);
        s.triggerLeaf = nullptr;
        ++treeChanges_;
    }

    void resync(Collider* c) {
        Collider::State& s = *c->physicsState();
        s.behind = false;
        Transform& t = c->transform();
        int layer = c->object()->layer;
        Vec3 scale = t.lossyScale();
        // The world shape follows from the shape's own fields and the scale alone.
        bool sameShape = s.hasShape && scale == s.seenScale && sameShapeFields(c, s);
        ColliderShape shape = sameShape ? s.built : c->worldShape();
        if (!sameShape) keepShapeFields(c, s);
        if (c->isTrigger != s.seenTrigger) ++triggerFlips_;
        if (c->isTrigger != s.seenTrigger || layer != s.layer) {
            ++queryChanges_;
            ++s.version;
            ++versions_;
        }
        if (!(c->center == s.seenCenter) || !(scale == s.seenScale)) ++s.shapeVersion;
        s.seenScale = scale;
        s.seenStamp = t.changeStamp();
        s.seenCenter = c->center;
        s.seenTrigger = c->isTrigger;
        Quat rot = t.rotation();
        Vec3 pos = c->worldCenter();
        if (!s.hasShape || !(shape == s.built)) {
            ++s.version;
            ++s.shapeVersion;
            ++versions_;
            ++queryChanges_;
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
            queries_.addCollisionObject(&s.query, kQueryGroup, 0);
            s.queryInWorld = true;
            ++s.version;
            ++versions_;
            ++queryChanges_;
        } else if (!samePose(pos, rot, s.pos, s.rot)) {
            s.pos = pos;
            s.rot = rot;
            s.query.setWorldTransform(bt(pos, rot));
            queries_.updateSingleAabb(&s.query);
            ++s.version;
            ++versions_;
            ++queryChanges_;
        }
        placeLeaf(c, s);
    }

    // Every query object up to date; with `mayWait`, those only their bodies moved may wait.
    void syncAllQueries(bool mayWait = false) {
        for (Collider* c : liveColliders()) syncQuery(c, mayWait);
        if (!mayWait) forgetBehind();
    }

    // Solid colliders with no body are fixed objects of the simulation.
    void syncFixed(Collider* c, bool wanted) {
        Collider::State& s = *c->physicsState();
        if (!wanted) {
            removeFixed(s);
            return;
        }
        if (s.fixedInWorld && s.fixedVersion == s.version) return;
        s.fixedVersion = s.version;
        if (!s.fixed) {
            s.fixed = std::make_unique<btCollisionObject>();
            s.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Asleep like any static body of Bullet's: bodies at rest on it are left alone.
            s.fixed->setActivationState(ISLAND_SLEEPING);
            s.fixed->setUserPointer(c);
            s.fixed->setFriction(0.6f);
        }
        s.fixed->setCollisionShape(s.shape.get());
        s.fixed->setUserIndex2(s.layer);
        btTransform want = bt(s.pos, s.rot);
        if (!s.fixedInWorld) {
            s.fixed->setWorldTransform(want);
            world_.addCollisionObject(s.fixed.get(), kStaticGroup, kBodyGroup);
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
        for (Rigidbody* r : bodies_.walk()) {
            Rigidbody::State& s = *r->physicsState();
            if (!s.body || !s.inWorld || s.builtKinematic || s.body->isActive()) continue;
            btVector3 blo, bhi;
            s.body->getAabb(blo, bhi);
            if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) s.body->activate(true);
        }
    }

    // The shape's own fields as the last sync saw them (the world shape follows from them and the
    // transform's scale, which the change stamp covers). A collider of another class always
    // counts as changed.
    static bool sameShapeFields(const Collider* c, const Collider::State& s) {
        switch (s.fields) {
            case Collider::State::Fields::Box:
                return static_cast<const BoxCollider*>(c)->size == s.seenSize;
            case Collider::State::Fields::Sphere:
                return static_cast<const SphereCollider*>(c)->radius == s.seenRadius;
            case Collider::State::Fields::Capsule: {
                auto* cap = static_cast<const CapsuleCollider*>(c);
                return cap->radius == s.seenRadius && cap->height == s.seenHeight && cap->direction == s.seenDirection;
            }
            default:
                return false;
        }
    }
    static void keepShapeFields(const Collider* c, Collider::State& s) {
        using Fields = Collider::State::Fields;
        if (s.fields == Fields::Unknown) {
            s.fields = dynamic_cast<const BoxCollider*>(c)       ? Fields::Box
                       : dynamic_cast<const SphereCollider*>(c)  ? Fields::Sphere
                       : dynamic_cast<const CapsuleCollider*>(c) ? Fields::Capsule
                                                                 : Fields::Other;
        }
        switch (s.fields) {
            case Fields::Box:
                s.seenSize = static_cast<const BoxCollider*>(c)->size;
                break;
            case Fields::Sphere:
                s.seenRadius = static_cast<const SphereCollider*>(c)->radius;
                break;
            case Fields::Capsule: {
                auto* cap = static_cast<const CapsuleCollider*>(c);
                s.seenRadius = cap->radius;
                s.seenHeight = cap->height;
                s.seenDirection = cap->direction;
                break;
            }
            default:
                break;
        }
    }

    // Where a riding collider sits in its body's frame (world scale, the body's rotation taken
    // off), worked out from the local placements between them so that it stays exactly the same
    // while only the body moves.
    static BodyChild childOf(Collider* c, Transform& bodyTransform) {
        const Collider::State& cs = *c->physicsState();
        Transform& t = c->transform();
        Vec3 offset = c->center == Vec3(0) ? Vec3(0) : c->center * t.lossyScale();
        if (&t == &bodyTransform) return {c->serial(), cs.built, offset, Quat(1, 0, 0, 0)};
        Mat4 chain(1.0f);
        Quat turn(1, 0, 0, 0);
        for (Transform* x = &t; x && x != &bodyTransform; x = x->parent()) {
            chain = x->localMatrix() * chain;
            turn = x->localRotation() * turn;
        }
        turn = glm::normalize(turn);
        return {c->serial(), cs.built, bodyTransform.lossyScale() * Vec3(chain[3]) + turn * offset, turn};
    }

    void syncBody(Rigidbody* r) {
        Rigidbody::State& s = *r->physicsState();
        Transform& t = r->transform();
        float mass = std::max(r->mass, 1e-4f);
        bool kinematic = r->isKinematic;
        const std::vector<Collider*>& colliders = s.riders;
        bool rebuild = !s.body || kinematic != s.builtKinematic || mass != s.builtMass;
        // No collider changed anywhere since this body's riders were last looked at: nor did they.
        uint64_t seen = s.childrenSeen;
        if (s.versionsSeen != versions_) {
            // A collider on the body's own object keeps its place in the body while only the
            // body moves; one further down may have moved within it.
            seen = 0;
            for (Collider* c : colliders)
                seen += c->object() == r->object() ? c->physicsState()->shapeVersion : c->physicsState()->version;
            s.versionsSeen = versions_;
        }
        if (rebuild || seen != s.childrenSeen || colliders.size() != s.children.size()) {
            scratch_.clear();
            for (Collider* c : colliders) scratch_.push_back(childOf(c, t));
            if (!(scratch_ == s.children)) {
                s.children.swap(scratch_);
                rebuild = true;
            }
            s.childrenSeen = seen;
        }
        if (rebuild) {
            removeBody(s);
            s.childShapes.clear();
            s.compound.reset();
            for (const BodyChild& child : s.children) s.childShapes.push_back(makeShape(child.shape));
            btCollisionShape* shape = &s.empty;
            if (!s.children.empty()) {
                s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.children.size()));
                for (size_t i = 0; i < s.children.size(); ++i)
                    s.compound->addChildShape(bt(s.children[i].pos, s.children[i].rot), s.childShapes[i].get());
                shape = s.compound.get();
            }
            btVector3 inertia(0, 0, 0);
            if (!kinematic) {
                // The inertia of the shape's bounding box, whatever the shape, as bodies have
                // always turned.
                if (s.children.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
                else s.compound->calculateLocalInertia(mass, inertia);
            }
            if (s.children.size() == 1 && isIdentity(s.children[0].pos, s.children[0].rot)) {
                shape = s.childShapes[0].get();  // the collider's own shape: no compound of one
                s.compound.reset();
            }
            Vec3 pos = t.position();
            Quat rot = t.rotation();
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
            s.settingsKnown = false;
        }
        btRigidBody& b = *s.body;
        int layer = colliders.empty() ? r->object()->layer : colliders.front()->object()->layer;
        b.setUserIndex2(layer);
        if (!s.inWorld) {
            if (kinematic) world_.addRigidBody(&b, kStaticGroup, kBodyGroup);
            else world_.addRigidBody(&b, kBodyGroup, kBodyGroup | kStaticGroup);
            s.inWorld = true;
        }
        // Someone moved the transform since the body last wrote it (or the body follows it).
        if (!s.hasWritten || t.changeStamp() != s.writtenStamp) {
            Vec3 pos = t.position();
            Quat rot = t.rotation();
            if (!s.hasWritten || !samePose(pos, rot, s.writtenPos, s.writtenRot)) {
                b.setWorldTransform(bt(pos, rot));
                b.setInterpolationWorldTransform(b.getWorldTransform());
                world_.updateSingleAabb(&b);
                if (!kinematic) b.activate(true);
                s.writtenPos = pos;
                s.writtenRot = rot;
                s.writtenPose = b.getWorldTransform();
                s.hasWritten = true;
            }
            s.writtenStamp = t.changeStamp();
        }
        if (!kinematic) {
            float dt = std::max(0.0f, r->drag), adt = std::max(0.0f, r->angularDrag);
            btVector3 gravity = r->useGravity ? bt(gravity_) : btVector3(0, 0, 0);
            btVector3 free(r->freezeRotationX ? 0 : 1, r->freezeRotationY ? 0 : 1, r->freezeRotationZ ? 0 : 1);
            if (!s.settingsKnown || r->useGravity != s.builtGravity || gravity != s.builtGravityVector ||
                dt != s.builtDrag || adt != s.builtAngularDrag || free != s.builtFree) {
                b.setFlags(r->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
                b.setGravity(gravity);
                b.setDamping(1 - std::exp(-dt), 1 - std::exp(-adt));
                b.setAngularFactor(free);
                s.builtGravity = r->useGravity;
                s.builtGravityVector = gravity;
                s.builtDrag = dt;
                s.builtAngularDrag = adt;
                s.builtFree = free;
                s.settingsKnown = true;
            }
            if (free != btVector3(1, 1, 1)) b.setAngularVelocity(b.getAngularVelocity() * free);
            if (r->force_ != Vec3(0)) {
                b.applyCentralForce(bt(r->force_));
                b.activate(true);
            }
        }
        r->force_ = Vec3(0);
    }

    // Returns whether the body moved its transform.
    bool writeBack(Rigidbody* r) {
        Rigidbody::State& s = *r->physicsState();
        if (!s.body || !s.inWorld || s.builtKinematic) return false;
        bool moved = false;
        const btTransform& w = s.body->getWorldTransform();
        Transform& t = r->transform();
        // A body at rest has not moved: its transform holds what it wrote last time.
        if (!s.hasWritten || !(w == s.writtenPose)) {
            Vec3 pos = vp3(w.getOrigin());
            Quat rot = glm::normalize(vpq(w.getRotation()));
            t.setPositionAndRotation(pos, rot);
            // Read back what the transform holds, so the next step sees no outside move.
            s.writtenPos = t.position();
            s.writtenRot = t.rotation();
            s.writtenPose = w;
            s.hasWritten = true;
            moved = true;
        }
        s.writtenStamp = t.changeStamp();
        r->velocity_ = vp3(s.body->getLinearVelocity());
        r->angularVelocity_ = vp3(s.body->getAngularVelocity());
        return moved;
    }

    // Which solid colliders ride on which body, worked out again only when the world changed.
    void refreshRiders() {
        uint64_t now = epoch();
        bool stale = false;
        // A body being destroyed carries nothing from the moment it is (attachedRigidbody()).
        for (Rigidbody* r : liveBodies()) stale = stale || r->physicsState()->ridersEpoch != now || !r->alive();
        if (!stale && now == ridersEpoch_ && triggersSeenByRiders_ == triggerFlips_) return;
        for (Rigidbody* r : liveBodies()) {
            r->physicsState()->riders.clear();
            r->physicsState()->ridersEpoch = now;
            r->physicsState()->childrenSeen = ~uint64_t{0};
            r->physicsState()->versionsSeen = 0;
        }
        for (Collider* c : liveColliders()) {
            Rigidbody* r = c->isTrigger ? nullptr : attached(c);
            if (r && r->physicsState()->live) r->physicsState()->riders.push_back(c);
            c->physicsState()->fixedWanted = !c->isTrigger && !attached(c);
        }
        ridersEpoch_ = now;
        triggersSeenByRiders_ = triggerFlips_;
        ++riderRounds_;
    }

    void syncAll(bool mayWait = false) {
        syncAllQueries(mayWait);
        refreshRiders();
        // Fixed objects follow their colliders' changes and the riders' reckoning.
        if (fixedSeen_ != versions_ + riderRounds_) {
            for (Collider* c : liveColliders()) {
                Collider::State& s = *c->physicsState();
                if (s.fixedWanted != s.fixedInWorld || (s.fixedInWorld && s.fixedVersion != s.version))
                    syncFixed(c, s.fixedWanted);
            }
            fixedSeen_ = versions_ + riderRounds_;
        }
        for (Rigidbody* r : liveBodies()) syncBody(r);
    }

    void step(float dt) {
        syncAll(true);
        if (dt > 0) world_.stepSimulation(dt, 0, dt);
        // The query objects' tree is never collided, so it is kept in shape here, a little a step,
        // as Bullet keeps its own.
        queryBroadphase_.m_sets[0].optimizeIncremental(1);
        bool moved = false;
        for (Rigidbody* r : liveBodies()) moved = writeBack(r) || moved;
        // Only the bodies can have changed anything since the walk before the step.
        if (moved) syncAllQueries(true);
        updateTriggers();
    }

    // --- Triggers ---

    bool pairAllowed(const Collider* a, const Collider* b) {
        if (a == b || a->object() == b->object()) return false;
        Rigidbody* ra = attached(a);
        if (ra && ra == attached(b)) return false;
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

    // Whether a trigger's query object touched another's, as of both objects' versions: the test
    // reads only their shapes and poses, so while neither changed its answer stands.
    struct TouchMemo {
        uint64_t triggerVersion = 0, otherVersion = 0;
        bool touching = false;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;  // (trigger's serial, other's serial)
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
    };

    void updateTriggers() {
        catchUpNearTriggers();
        // The touching pairs can only differ when a query object, the layers or the bodies did.
        uint64_t changes = queryChanges_ + epoch();
        if (changes == triggersChecked_) return;
        triggersChecked_ = changes;
        std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> now;
        // A memo of pairs long gone is dropped wholesale now and then; it is only ever re-tested.
        if (touchMemo_.size() > 64 + 8 * colliders_.size()) touchMemo_.clear();
        TouchCallback cb;
        Collider* t = nullptr;
        std::vector<Collider*> tested;  // candidates whose touch is worked out by this test
        cb.accept = [&](const Collider* o) {
            // One left behind is clear of every trigger's box (catchUpNearTriggers).
            if (o->physicsState()->behind || !pairAllowed(t, o)) return false;
            const uint64_t tv = t->physicsState()->version, ov = o->physicsState()->version;
            auto it = touchMemo_.find({t->serial(), o->serial()});
            if (it != touchMemo_.end() && it->second.triggerVersion == tv && it->second.otherVersion == ov) {
                auto* known = const_cast<Collider*>(o);
                if (it->second.touching && std::find(cb.found.begin(), cb.found.end(), known) == cb.found.end())
                    cb.found.push_back(known);
                return false;  // the narrow test would say the same
            }
            tested.push_back(const_cast<Collider*>(o));
            return true;
        };
        for (Collider* c : liveColliders()) {
            if (!c->isTrigger) continue;
            t = c;
            cb.self = &t->physicsState()->query;
            cb.found.clear();
            tested.clear();
            queries_.contactTest(&t->physicsState()->query, cb);
            for (Collider* o : tested)
                touchMemo_[{t->serial(), o->serial()}] =
                    TouchMemo{t->physicsState()->version, o->physicsState()->version,
                              std::find(cb.found.begin(), cb.found.end(), o) != cb.found.end()};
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
        if (exits.empty() && enters.empty()) return;
        for (auto& [a, b] : exits) {
            --a->physicsState()->touches;
            --b->physicsState()->touches;
        }
        for (auto& [a, b] : enters) {
            ++a->physicsState()->touches;
            ++b->physicsState()->touches;
        }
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
        queries_.rayTest(cb.from, cb.to, cb);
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
        queries_.contactTest(&probe, cb);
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
                Rigidbody* r = attached(o);
                return !r || r->isKinematic;
            };
            queries_.contactTest(&s.query, cb);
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
            Rigidbody* r = attached(o);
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

    void refreshLists() {
        if (!listsStale_) return;
        colliderList_.clear();
        for (auto& [serial, c] : colliders_) colliderList_.push_back(c);
        bodyList_.clear();
        for (Rigidbody* r : bodies_.walk()) bodyList_.push_back(r);
        listsStale_ = false;
    }
    const std::vector<Collider*>& liveColliders() {
        refreshLists();
        return colliderList_;
    }
    const std::vector<Rigidbody*>& liveBodies() {
        refreshLists();
        return bodyList_;
    }

    void removeQuery(Collider::State& s) {
        dropLeaf(s);
        if (s.queryInWorld) {
            queries_.removeCollisionObject(&s.query);
            ++queryChanges_;
            restartIfEmpty();
        }
        s.queryInWorld = false;
    }
    void removeFixed(Collider::State& s) {
        if (s.fixed && s.fixedInWorld) {
            world_.removeCollisionObject(s.fixed.get());
            restartIfEmpty();
        }
        s.fixedInWorld = false;
    }
    void removeBody(Rigidbody::State& s) {
        if (s.body && s.inWorld) {
            world_.removeRigidBody(s.body.get());
            restartIfEmpty();
        }
        s.inWorld = false;
    }
    // An emptied world starts again as a new one. Bullet's broad phase numbers its proxies and
    // tunes its trees across removals, and that orders the pairs (and so the contacts) of what
    // comes next: a scene played again after a reset moved differently from the first time.
    void restartIfEmpty() {
        if (world_.getNumCollisionObjects() == 0) {
            broadphase_.resetPool(&dispatcher_);
            solver_.reset();
        }
        if (queries_.getNumCollisionObjects() == 0) {
            queryBroadphase_.resetPool(&queryDispatcher_);
            queryBroadphase_.m_deferedcollide = true;  // as set up: resetPool turns it off
        }
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    // The query objects' own world: looked into, never stepped.
    btCollisionDispatcher queryDispatcher_;
    btNullPairCache noPairs_;
    btDbvtBroadphase queryBroadphase_;
    btCollisionWorld queries_;
    LayerFilter filter_;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t matrix_[kLayerCount] = {};
    // Live colliders by serial: in creation order, and the lookup that resolves a contact pair.
    std::map<uint64_t, Collider*> colliders_;
    LiveList<Rigidbody> bodies_;                          // live, in the order they went live
    // The same two as flat lists for the walks of every step, made again after a change.
    std::vector<Collider*> colliderList_;
    std::vector<Rigidbody*> bodyList_;
    bool listsStale_ = true;
    std::map<std::pair<uint64_t, uint64_t>, std::pair<Collider*, Collider*>> pairs_;  // trigger contacts
    std::vector<std::pair<Collider*, Collider*>> pendingExits_;  // exits of the step being told
    std::vector<BodyChild> scratch_;   // a body's riders being placed
    std::vector<Collider*> behind_;    // carried colliders whose query objects may be behind
    btDbvt triggerTree_;               // the live triggers' boxes
    uint64_t treeChanges_ = 1;         // leaves placed, moved or taken out so far
    uint64_t membership_ = 1;          // colliders and bodies joined or left, re-parentings seen
    uint64_t hierarchySeen_ = 0;       // the hierarchy stamp `membership_` last took in
    uint64_t ridersEpoch_ = 0;         // the epoch the riders were last worked out for
    uint64_t triggerFlips_ = 0;        // trigger flags switched so far
    uint64_t triggersSeenByRiders_ = 0;
    std::unordered_map<PairKey, TouchMemo, PairKeyHash> touchMemo_;
    uint64_t queryChanges_ = 1;        // query objects added, moved, reshaped or removed; layers
    uint64_t riderRounds_ = 0;         // times the riders were worked out
    uint64_t versions_ = 0;            // every collider's version summed (changes so far)
    uint64_t fixedSeen_ = ~uint64_t{0};  // versions_ and the riders' reckoning at the last fixed walk
    uint64_t triggersChecked_ = 0;     // queryChanges_ + epoch() when triggers were last tested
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

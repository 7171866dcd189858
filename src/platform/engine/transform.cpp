/*
 * Stores placement relative to the parent and derives the world placement lazily. Setters end in
 * changed(), which marks this transform and its subtree stale; world getters call updateWorld(),
 * which refreshes the parents first. World setters convert into the parent's space and go through
 * the local setters, so there is one path for change tracking. The marking may stop at a stale
 * node only because nothing below it can be fresh, so code that writes the local fields or parent_
 * has to call changed().
 */
#include "platform/engine/transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace vp {

namespace {
// Exact sameness, down to the sign of zero: only a value that reads differently is a change.
template <class T>
bool sameBits(const T& a, const T& b) {
    // A NaN with the same bits also counts as unchanged, which == would not give.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Mat4 Transform::localMatrix() const {
    // translate * rotate * scale written out: the rotation's columns scaled, the position last
    // (the same values the three products give).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Mat4 m(1.0f);
    m[0] = Vec4(r[0] * localScale_.x, 0.0f);
    m[1] = Vec4(r[1] * localScale_.y, 0.0f);
    m[2] = Vec4(r[2] * localScale_.z, 0.0f);
    m[3] = Vec4(localPosition_, 1.0f);
    return m;
}

void Transform::changed() {
    // The stamp is taken before the early return, so this transform's own number moves even when
    // its world placement was already stale.
    changeStamp_ = ++changes_;
    if (worldDirty_) return;  // then every descendant is stale already
    worldDirty_ = true;
    for (Transform* c : children_) c->forgetWorld();
}

void Transform::forgetWorld() {
    if (worldDirty_) return;
    worldDirty_ = true;
    changeStamp_ = ++changes_;
    for (Transform* c : children_) c->forgetWorld();
}

void Transform::updateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        // Climbs to the first fresh ancestor, so the parent's cached fields read below are
        // current.
        parent_->updateWorld();
        worldMatrix_ = parent_->worldMatrix_ * localMatrix();
        worldPosition_ = Vec3(parent_->worldMatrix_ * Vec4(localPosition_, 1.0f));
        // Normalised at each level so that rounding does not build up along a deep chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // A product per axis, which ignores rotation: a child turned 90 degrees about Z under a
        // parent scaled (2, 1, 1) reports (2, 1, 1), though the matrix stretches the child's Y
        // axis.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldMatrix_ = localMatrix();
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(Quat q) {
    // Normalised before the comparison, so a scaled copy of the current rotation is not mistaken
    // for a new one because of its length.
    q = glm::normalize(q);
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    changed();
}

void Transform::setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    changed();
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    Quat q = eulerToQuat(degrees);
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    changed();
}

// Counts as a change even when the values are equal.
void Transform::setLocal(Vec3 position, Quat rotation, Vec3 scale) {
    localPosition_ = position;
    localRotation_ = rotation;
    localScale_ = scale;
    changed();
}

// Expects a transform without a parent: it does not remove itself from an old parent's list, so
// setParent() calls unlink() first.
void Transform::link(Transform* parent) {
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    ++relinks_;
    changed();
}

void Transform::unlink() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    ++relinks_;
    changed();
}

Mat4 Transform::localToWorldMatrix() const {
    updateWorld();
    return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    updateWorld();
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    // Only the parent's matrix is involved, so this transform's own rotation and scale have no
    // effect on the result.
    setLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(world, 1.0f)) : world);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    updateWorld();
    return worldRotation_;
}

void Transform::setRotation(Quat world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    updateWorld();
    return worldScale_;
}

void Transform::setPositionAndRotation(Vec3 world, Quat rot) {
    setPosition(world);
    setRotation(rot);
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f)); }

void Transform::translate(Vec3 delta, bool worldSpace) {
    // Local deltas are turned but not scaled: (0, 0, 2) moves two world units along forward
    // whatever the scale is.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(Vec3 degrees, bool worldSpace) {
    Quat q = eulerToQuat(degrees);
    // Multiplying on the left turns about the world's axes, on the right about the transform's
    // own.
    if (worldSpace) setRotation(q * rotation());
    else setLocalRotation(localRotation_ * q);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target closer than a millionth of a unit gives no usable direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

// A transform counts as a child of itself; setParent() relies on this to refuse itself as parent.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && parent->isChildOf(this)) {
        log::error("Cannot parent " + owner_->name + " under itself or one of its children");
        return false;
    }
    // Read before unlink(), while the old parent still defines the world placement.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    unlink();
    link(parent);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // The new parent's scale is divided out: world scale 6 under a parent of 2 becomes local
        // 3. An axis where the parent is 0 takes the world value, which avoids dividing by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        setLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    // Told last, when the links and the placement are both final.
    engine().reparented(owner_);
    return true;
}

int Transform::siblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = engine().sceneRoots(owner_->scene());
    auto it = std::find(roots.begin(), roots.end(), owner_);
    // A root that is not in its scene's list reports 0.
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;  // root order is the scene file's
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the size is the last valid slot: with four siblings three
    // remain, and any index from 3 up means last. Sibling order does not affect placement, so no
    // stamp changes.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" reads as "A/B"; an empty path returns this transform
        // itself.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // A part of this form is only ever an index and is not tried as a name; "#" alone or "#2a"
        // is a name.
        if (part.size() > 1 && part[0] == '#' &&
            part.find_first_not_of("0123456789", 1) == std::string_view::npos) {
            // "#2": the third child, whatever its name.
            size_t index = 0;
            // The cap keeps a long run of digits from growing without bound.
            for (char ch : part.substr(1))
                index = std::min<size_t>(index * 10 + static_cast<size_t>(ch - '0'), size_t{1} << 30);
            // Destroyed children still take up an index but are not returned.
            if (index < current->children_.size() && !current->children_[index]->owner_->destroyed())
                next = current->children_[index];
        } else {
            for (Transform* c : current->children_)
                if (!c->owner_->destroyed() && c->owner_->name == part) {
                    // With duplicate names the first child in sibling order wins.
                    next = c;
                    break;
                }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace vp

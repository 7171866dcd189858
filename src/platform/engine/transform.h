// Transform: local placement, parent and ordered children of a scene object. The world placement
// is worked out on demand and kept until this transform or one of its parents changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace vp {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner), changeStamp_(++changes_) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The scene object this transform places.
    SceneObject* object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    // Local rotation as Euler angles in degrees (applied Z, then X, then Y).
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees);

    // World position, rotation and Euler angles; the setters keep the parent as it is.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    // World scale, ignoring skew.
    Vec3 lossyScale() const;
    // A number that changes whenever the world placement of this transform may have changed
    // (its own or a parent's placement, or its parent); equal numbers mean no change between.
    uint64_t changeStamp() const { return changeStamp_; }
    // A number that changes whenever any transform gets or loses a parent.
    static uint64_t hierarchyStamp() { return relinks_; }
    // Sets world position and rotation in one go.
    void setPositionAndRotation(Vec3 world, Quat rotation);

    // Local to world space: the parents' matrices times this one's.
    Mat4 localToWorldMatrix() const;
    // Local to parent space: translation, rotation, scale.
    Mat4 localMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Moves by `delta`, in world axes or in this transform's own axes.
    void translate(Vec3 delta, bool worldSpace = false);
    // Rotates by Euler angles, around its own axes or the world's.
    void rotate(Vec3 degrees, bool worldSpace = false);
    // Turns so that forward points at `target`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

    // The parent transform, or nullptr for a root.
    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world placement when `worldPositionStays`, else the local one.
    // Refuses (with an error line) to parent under itself or a descendant.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // Position among the parent's children (or among the roots of its scene).
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    void setAsFirstSibling() { setSiblingIndex(0); }
    // A descendant by relative path ("Panel/OkButton"), inactive ones included.
    Transform* find(std::string_view path) const;
    // The topmost ancestor.
    Transform* root() const;
    bool isChildOf(const Transform* ancestor) const;

private:
    friend class SceneObject;
    friend class Engine;

    // Puts this transform last among `parent`'s children (nullptr: no parent), as it is.
    void link(Transform* parent);
    // Takes this transform out of its parent's children; it becomes a root.
    void unlink();
    // Sets the local placement as given, unnormalised (copies of another transform).
    void setLocal(Vec3 position, Quat rotation, Vec3 scale);
    // This transform's world placement changed: forget it, and below it every child's.
    void changed();
    void forgetWorld();
    // Works out the world placement if it is not known (the parents' first).
    void updateWorld() const;

    static inline uint64_t changes_ = 0;  // the last change stamp handed out
    static inline uint64_t relinks_ = 0;  // parents given or taken so far

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    uint64_t changeStamp_;  // near the front: read by every walk that looks for changes
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // The world placement as last worked out; stale while worldDirty_ (and then so is every
    // descendant's).
    mutable bool worldDirty_ = true;
    mutable Mat4 worldMatrix_{1.0f};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace vp

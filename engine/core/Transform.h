#pragma once

#include <functional>
#include <glm/mat4x4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are cached and recomputed lazily when the transform or an ancestor moves.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const { return Mathf::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Mathf::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Mathf::ToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Mathf::Euler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    // World scale, ignoring skew.
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    void SetForward(const Vec3& forward) { SetRotation(Mathf::LookRotation(forward)); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    // Directions ignore scale; vectors include it.
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    Transform* Root();
    // worldPositionStays keeps the world pose (the local values change); otherwise the
    // local values are kept. Refuses cycles.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    // Depth-first search of every descendant by name.
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // Path of names from the root down to this transform ("A/B/C").
    std::string Path() const;

    // Change tracking for systems that mirror transforms: a transform watched on a channel
    // reports itself once per change of its world pose to that channel's watch list. Physics
    // mirrors bodies; the render room keeps still renderers in a spatial index.
    enum class Watch : uint8_t { Physics = 0, Render = 1 };
    static constexpr int WATCH_CHANNELS = 2;
    void SetWatched(bool watched, Watch channel = Watch::Physics);
    bool Watched(Watch channel = Watch::Physics) const {
        return (watched_ >> static_cast<int>(channel)) & 1u;
    }
    // Incremented whenever the world pose may have changed.
    uint32_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class TransformWatch;
    friend class Runtime;
    void MarkDirty();
    void MarkDirtyForced();
    // Puts the transform on the watch list of every channel watching it (once until drained).
    void Report();
    void UpdateWorld() const;
    void AttachChild(Transform* child, int index);
    void DetachChild(Transform* child);

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable glm::mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = false;
    uint8_t watched_ = 0;  // a bit per channel
    uint8_t queued_ = 0;
    uint32_t version_ = 0;
};

// Transforms whose world pose changed since the last drain (only watched ones), per channel.
class TransformWatch {
public:
    // Calls fn(owner) for every changed watched transform still alive, then clears.
    static void Drain(const std::function<void(SceneObject&)>& fn,
                      Transform::Watch channel = Transform::Watch::Physics);
    static size_t PendingCount(Transform::Watch channel = Transform::Watch::Physics);
};

}  // namespace engine

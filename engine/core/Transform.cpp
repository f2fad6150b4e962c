/*
 * Keeps each object's local pose and works out its world pose only when it is read. A setter
 * stores local values and marks the transform and its descendants dirty; a world getter then
 * brings the matrices up to date from the nearest clean ancestor down. World setters first convert
 * their input into the parent's space and end in the same local setters. Marking dirty also queues
 * watched transforms by channel, and Drain later hands their objects to the systems that follow
 * them.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
std::vector<Ref<SceneObject>>& WatchList(Transform::Watch channel) {
    static std::vector<Ref<SceneObject>> lists[Transform::WATCH_CHANNELS];
    return lists[static_cast<int>(channel)];
}
}  // namespace

void TransformWatch::Drain(const std::function<void(SceneObject&)>& fn, Transform::Watch channel) {
    auto& list = WatchList(channel);
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(channel));
    // Handlers may move transforms again; those land in the next drain.
    std::vector<Ref<SceneObject>> batch;
    // Swapping empties the shared list first, so a handler that pushes to it cannot invalidate
    // this loop.
    batch.swap(list);
    for (auto& ref : batch) {
        if (SceneObject* o = ref.Get()) {
            // Cleared before fn runs: with the bit still set, Report would drop a move made by the
            // handler.
            o->transform.queued_ &= static_cast<uint8_t>(~bit);
            o->transform.UpdateWorld();  // keeps the dirty invariant honest for the next change
            fn(*o);
        }
    }
}

size_t TransformWatch::PendingCount(Transform::Watch channel) {
    return WatchList(channel).size();
}

void Transform::Report() {
    // Channels that watch but are not yet queued: watched_ 3 with queued_ 1 leaves 2, so only the
    // Render list gets an entry.
    const uint8_t pending = static_cast<uint8_t>(watched_ & ~queued_);
    if (!pending) return;
    queued_ |= pending;
    for (int c = 0; c < WATCH_CHANNELS; ++c)
        if (pending & (1u << c)) WatchList(static_cast<Watch>(c)).push_back(Ref<SceneObject>(owner_));
}

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants, so the walk stops early.
    version_++;
    // Comes before the early return so that a transform first watched while already dirty is still
    // queued.
    Report();
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetWatched(bool watched, Watch channel) {
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(channel));
    watched_ = watched ? static_cast<uint8_t>(watched_ | bit) : static_cast<uint8_t>(watched_ & ~bit);
}

// Cleaning the parent first keeps the invariant: a clean transform has only clean ancestors. Scale
// applies first, then rotation, then translation, so a child at x 1 under an unrotated parent at x
// 10 with scale 2 lands at x 12.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::toMat4(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        // Normalized at each level so that rounding does not build up down a deep hierarchy.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirtyForced();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirtyForced();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirtyForced();
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirtyForced();
}

void Transform::MarkDirtyForced() {
    // A change of our own values must reach watchers even when we were already dirty.
    if (dirty_) {
        version_++;
        Report();
        for (Transform* c : children_) c->MarkDirty();
        return;
    }
    MarkDirty();
}

Vec3 Transform::Position() const {
    UpdateWorld();
    return Vec3(world_[3]);
}

void Transform::SetPosition(const Vec3& p) {
    if (parent_) {
        SetLocalPosition(parent_->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    if (parent_) {
        // World rotation is parent times local, so the parent's inverse goes on the left.
        SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->Rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}

Vec3 Transform::LossyScale() const {
    // Lengths of the world matrix's axes: right under a rotated, stretched parent too.
    const glm::mat4& m = LocalToWorldMatrix();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 d = worldPoint - Position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, up));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

// World turns multiply on the left, about the world axes; local ones on the right, about the
// object's own axes.
void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    Quat r = Mathf::Euler(eulerDegrees);
    if (worldSpace) {
        SetRotation(r * Rotation());
    } else {
        SetLocalRotation(localRotation_ * r);
    }
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(LocalToWorldMatrix() * glm::vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    // Undo translation, rotation, then the accumulated scale (no skew in practice).
    Vec3 local = glm::inverse(Rotation()) * (p - Position());
    Vec3 s = LossyScale();
    // With this transform unrotated at x 10 and scale 2, world x 14 gives 4 / 2 = 2. An axis of
    // zero scale gives 0 instead of dividing by zero.
    return Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(LocalToWorldMatrix() * glm::vec4(v, 0));
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    Vec3 local = glm::inverse(Rotation()) * v;
    Vec3 s = LossyScale();
    return Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParentInternal(parent ? &parent->Owner() : nullptr, worldPositionStays, -1);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index];
}

// Takes one name per round: "A/B" finds child A, then cuts the path to "B", where the lack of a
// slash ends the loop. The first child with a matching name is taken, with no going back to a
// namesake, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->owner_->name == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::FindDeep(std::string_view name) const {
    // The direct children are all tried before one is entered, so a near match beats a deeper one
    // under an earlier sibling.
    for (Transform* c : children_) {
        if (c->owner_->name == name) return c;
    }
    for (Transform* c : children_) {
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) return owner_->RootIndex();
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_->SetRootIndex(index);
        return;
    }
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

std::string Transform::Path() const {
    std::string path = owner_->name;
    for (const Transform* t = parent_; t; t = t->parent_) path = t->owner_->name + "/" + path;
    return path;
}

// A negative index, or one at or past the end, appends. The child is not taken out of an earlier
// parent's list here.
void Transform::AttachChild(Transform* child, int index) {
    child->parent_ = this;
    if (index < 0 || index >= ChildCount()) {
        children_.push_back(child);
    } else {
        children_.insert(children_.begin() + index, child);
    }
    child->MarkDirtyForced();
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // The local values stay, so the world pose must be worked out again without the parent.
    child->MarkDirtyForced();
}

}  // namespace engine

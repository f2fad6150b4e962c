/*
 * Builds and changes the object tree and keeps three things in step with it: which scene each
 * object belongs to, whether it is active in the hierarchy, and what its components have been
 * told. Moves first change the links and scene pointers, then notify components, then call
 * RefreshActiveInHierarchy, which hands activation or deactivation to the current Runtime. An
 * object with no scene stays dormant: its flags and components can be set, but adding a component
 * runs neither OnCreate nor OnEnable.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() {
    // Children first, then our components (each may still look at its object).
    while (!transform.children_.empty()) {
        Transform* c = transform.children_.back();
        transform.children_.pop_back();
        // Unlinked from both sides before the delete, so while the child is being destroyed the
        // two no longer point at each other.
        c->parent_ = nullptr;
        delete &c->Owner();
    }
    while (!components_.empty()) components_.pop_back();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    auto* o = new SceneObject(std::move(name));
    Runtime::Current().Attach(o, parent);
    return o;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Without a scene only the flag changes; RefreshActiveInHierarchy reads it once the object is
    // attached.
    if (!scene_) return;
    Runtime& rt = Runtime::Current();
    if (active) {
        rt.ActivateTree(*this);
    } else {
        rt.DeactivateTree(*this);
    }
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer ", layer, " out of range 0..31 on object \"", name, "\"");
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // Indexed because a callback may add a component and reallocate the list, which would break
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform.Children()) c->Owner().SetLayerRecursively(layer);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    if (Runtime::HasCurrent()) Runtime::Current().OnComponentAdded(*c);
    // Stored before OnCreate, so that hook can already find its own component on the object.
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        Runtime& rt = Runtime::Current();
        c->created_ = true;
        c->OnCreate();
        // Tested again because OnCreate may have disabled the component or deactivated the object.
        if (c->enabled_ && activeInHierarchy_) rt.EnableComponent(*c);
    }
    return c;
}

Component* SceneObject::GetComponentByTypeName(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

void SceneObject::RemoveComponentInternal(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it != components_.end()) components_.erase(it);
}

void SceneObject::MarkDestroying() {
    destroying_ = true;
    for (auto& c : components_) c->destroying_ = true;
    for (Transform* c : transform.Children()) c->Owner().MarkDestroying();
}

static void SetSceneRecursive(SceneObject& o, Scene* scene, void (*setter)(SceneObject&, Scene*)) {
    setter(o, scene);
    for (Transform* c : o.transform.Children()) SetSceneRecursive(c->Owner(), scene, setter);
}

static void NotifyHierarchy(SceneObject& o) {
    for (size_t i = 0; i < o.Components().size(); ++i) o.Components()[i]->OnHierarchyChanged();
    for (Transform* c : o.transform.Children()) NotifyHierarchy(c->Owner());
}

void SceneObject::NotifyChildrenChanged() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.created_ && !c.destroyedCalled_) c.OnChildrenChanged();
    }
}

void SceneObject::SetParentInternal(SceneObject* parent, bool worldPositionStays, int index) {
    if (parent) {
        // Starts at the new parent itself, so parenting an object to itself is refused as well as
        // making a longer cycle.
        for (Transform* t = &parent->transform; t; t = t->Parent()) {
            if (t == &transform) {
                Log::Error("Cannot parent \"", name, "\" under its own descendant \"", parent->name, "\"");
                return;
            }
        }
    }
    // An unchanged parent ends here and index is ignored. Null to null goes on: a root is taken
    // out and added again at index, and an object without a scene joins the active one.
    if (parent == (transform.parent_ ? &transform.parent_->Owner() : nullptr) && parent) return;

    Vec3 worldPos{0};
    Quat worldRot{1, 0, 0, 0};
    Vec3 worldScale{1};
    const bool keep = worldPositionStays && (transform.parent_ || parent);
    if (keep) {
        // Read before the links change, since world values depend on the old parent chain.
        worldPos = transform.Position();
        worldRot = transform.Rotation();
        worldScale = transform.LossyScale();
    }

    SceneObject* oldParent = transform.parent_ ? &transform.parent_->Owner() : nullptr;
    if (transform.parent_) {
        transform.parent_->DetachChild(&transform);
    } else if (scene_) {
        scene_->RemoveRoot(this);
    }

    Scene* newScene = nullptr;
    if (parent) {
        parent->transform.AttachChild(&transform, index);
        newScene = parent->scene_;
    } else {
        newScene = scene_ ? scene_ : (Runtime::HasCurrent() ? &Runtime::Current().ActiveScene() : nullptr);
        if (newScene) newScene->AddRoot(this, index);
    }
    if (newScene != scene_) {
        // The lambda is written inside a member so it may set the private scene_; the recursive
        // helper is a free function and could not.
        SetSceneRecursive(*this, newScene, [](SceneObject& o, Scene* s) { o.scene_ = s; });
    }

    if (keep) {
        if (parent) {
            Vec3 ps = parent->transform.LossyScale();
            // Divides out the parent's scale per axis: world scale 6 under a parent scale of 2
            // gives local 3. A parent axis of 0 gives 0 instead of a division by zero.
            transform.localScale_ =
                Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0);
            transform.SetLocalPositionAndRotation(parent->transform.InverseTransformPoint(worldPos),
                                                  glm::inverse(parent->transform.Rotation()) * worldRot);
        } else {
            transform.localScale_ = worldScale;
            transform.SetLocalPositionAndRotation(worldPos, worldRot);
        }
    }

    // Components hear of the move before any activation it causes, so OnEnable runs after
    // OnHierarchyChanged.
    NotifyHierarchy(*this);
    RefreshActiveInHierarchy();
    if (oldParent) oldParent->NotifyChildrenChanged();
    if (parent) parent->NotifyChildrenChanged();
}

void SceneObject::AttachToScene(Scene* scene, int index) {
    if (transform.parent_) {
        SetParentInternal(nullptr, true, index);
    }
    // A former child that stayed in this scene is already a root at index by now.
    if (scene_ == scene) return;
    if (scene_) scene_->RemoveRoot(this);
    scene->AddRoot(this, index);
    SetSceneRecursive(*this, scene, [](SceneObject& o, Scene* s) { o.scene_ = s; });
    NotifyHierarchy(*this);
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    if (!Runtime::HasCurrent()) return;
    bool parentActive = transform.parent_ ? transform.parent_->Owner().activeInHierarchy_ : true;
    bool shouldBe = scene_ && activeSelf_ && parentActive;
    if (shouldBe && !activeInHierarchy_) {
        Runtime::Current().ActivateTree(*this);
    } else if (!shouldBe && activeInHierarchy_) {
        Runtime::Current().DeactivateTree(*this);
    }
}

int SceneObject::RootIndex() const {
    return scene_ ? scene_->RootIndex(this) : 0;
}

void SceneObject::SetRootIndex(int index) {
    if (scene_) scene_->SetRootIndex(this, index);
}

}  // namespace engine

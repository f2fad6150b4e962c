#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;

// A node of a scene: a name, an active flag, a layer, a transform and components.
// Owns its children and its components.
class SceneObject : public Object {
public:
    static void RegisterType();
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    // Creates an object under parent (or at the root of the active scene) and brings it to
    // life at once when it ends up active in the hierarchy.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);

    std::string name;
    Transform transform{*this};

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation run OnEnable / OnDisable (and OnCreate on first activation)
    // of every object whose active-in-hierarchy state changes, parents before children.
    void SetActive(bool active);
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);
    Scene* GetScene() const { return scene_; }
    // True once the object is queued for destruction.
    bool IsDestroying() const { return destroying_; }

    // Components.
    template <class T>
    T* AddComponent() {
        // Through T so the call waits until Component is complete.
        return static_cast<T*>(AddComponent(T::template Make<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !IsDetachedBuild()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.Children())
            if (T* t = c->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponentByTypeName(const std::string& typeName) const;

    // Internal: used by the runtime and content loading.
    void SetParentInternal(SceneObject* parent, bool worldPositionStays, int index);
    void AttachToScene(Scene* scene, int index = -1);
    int RootIndex() const;
    void SetRootIndex(int index);
    void RemoveComponentInternal(Component* component);
    void MarkDestroying();
    // Objects built by content stay dormant (no lifecycle) until attached.
    bool IsDetachedBuild() const { return scene_ == nullptr; }
    void RefreshActiveInHierarchy();
    void SetActiveSelfSilently(bool active) { activeSelf_ = active; }
    // Tells this object's components that its children changed (OnChildrenChanged).
    void NotifyChildrenChanged();

private:
    friend class Runtime;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !IsDetachedBuild()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform.Children()) c->Owner().CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

}  // namespace engine

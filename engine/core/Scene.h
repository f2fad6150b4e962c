#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;

// Per-scene state kept by an engine room (the physics world, the UI canvas, ...).
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
};

// A set of root objects loaded together: the active scene, or the survivor scene that
// holds the objects that outlive every switch.
class Scene {
public:
    Scene(std::string name, std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // The path the scene was loaded from ("scenes/map_1"); its identity.
    const std::string& Path() const { return path_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // Root object by name, or a path of names ("Canvas/Game/Money").
    SceneObject* Find(const std::string& path) const;
    size_t ObjectCount() const;

    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>(*this);
        return static_cast<T&>(*slot);
    }
    template <class T>
    T* FindExtension() const {
        auto it = extensions_.find(std::type_index(typeid(T)));
        return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Internal: root bookkeeping for SceneObject.
    void AddRoot(SceneObject* object, int index = -1);
    void RemoveRoot(SceneObject* object);
    int RootIndex(const SceneObject* object) const;
    void SetRootIndex(SceneObject* object, int index);
    // Frees every object without lifecycle calls (the runtime calls them first).
    void FreeObjects();

private:
    std::string name_;
    std::string path_;
    std::vector<SceneObject*> roots_;
    // Looked up by type, never iterated, so the hash order cannot leak into the game.
    std::unordered_map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
};

}  // namespace engine

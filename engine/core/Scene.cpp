/*
 * Keeps a scene's root objects in an ordered list of raw pointers that it owns, while deeper
 * objects belong to their parents. Lookup and counting start at the roots and go down through the
 * transforms. The root methods touch only this list, so callers must keep the object's own scene
 * pointer in step.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

Scene::~Scene() {
    FreeObjects();
    extensions_.clear();
}

void Scene::FreeObjects() {
    // Objects go before the extensions they may still talk to while freeing.
    while (!roots_.empty()) {
        SceneObject* root = roots_.back();
        roots_.pop_back();
        delete root;
    }
}

SceneObject* Scene::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        // Names may repeat: when one root matches but lacks the rest of the path, the search goes
        // on to the next root of that name.
        if (r->name != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform.Find(std::string_view(path).substr(slash + 1))) return &t->Owner();
    }
    return nullptr;
}

static size_t CountTree(const SceneObject* o) {
    size_t n = 1;
    for (const Transform* c : o->transform.Children()) n += CountTree(&c->Owner());
    return n;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const SceneObject* r : roots_) n += CountTree(r);
    return n;
}

void Scene::AddRoot(SceneObject* object, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(object);
    } else {
        roots_.insert(roots_.begin() + index, object);
    }
}

void Scene::RemoveRoot(SceneObject* object) {
    auto it = std::find(roots_.begin(), roots_.end(), object);
    if (it != roots_.end()) roots_.erase(it);
}

int Scene::RootIndex(const SceneObject* object) const {
    auto it = std::find(roots_.begin(), roots_.end(), object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::SetRootIndex(SceneObject* object, int index) {
    RemoveRoot(object);
    // Clamped after the removal, when the list is one shorter: with three roots, index 9 becomes
    // 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, object);
}

}  // namespace engine

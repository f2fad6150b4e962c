#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class SceneObject;

// A stored object tree (a node of content JSON) that is instantiated at run time.
// Loaded once per process from content/templates or content/resources.
class Template {
public:
    Template(std::string path, std::string file, nlohmann::json root)
        : path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}

    // The content path ("templates/world/fragment") and the file it came from.
    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }
    const nlohmann::json& Root() const { return root_; }
    // The root object's name.
    std::string Name() const {
        auto it = root_.find("name");
        return it != root_.end() && it->is_string() ? it->get<std::string>() : std::string("Object");
    }

    // A dormant tree built once from Root() that spawns copy (null until the first spawn,
    // and for templates whose build is not the same every time). Owned here; Spawn makes it.
    const SceneObject* Prototype() const { return prototype_.get(); }
    void SetPrototype(std::shared_ptr<SceneObject> prototype) const { prototype_ = std::move(prototype); }

private:
    std::string path_;
    std::string file_;
    nlohmann::json root_;
    mutable std::shared_ptr<SceneObject>
        prototype_;  // shared_ptr: its deleter is made where SceneObject is complete
};

}  // namespace engine

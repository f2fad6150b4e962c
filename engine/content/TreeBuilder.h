#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class SceneObject;
class Template;
class TypeInfo;

// Builds dormant object trees from content nodes. Objects and components are made first,
// then every component's fields are read (so references anywhere in the tree resolve),
// and only then does the caller attach the trees, which brings them to life.
//
// A node: {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//          "components": [{"type": "X", field: value, ...}], "children": [...],
//          "generate": {"kind": ..., ...}}
// or a template instance: {"template": "templates/...", "name"?, "position"?, ...,
//          "set": {"Child/Path:Component.field[0].sub": value, "Child/Path:active": false},
//          "components": [...extra], "children": [...extra]}
// References are paths from the root of the template or scene they are written in.
class TreeBuilder {
public:
    TreeBuilder();
    ~TreeBuilder();

    // One tree whose references are relative to its root.
    SceneObject* BuildTree(const nlohmann::json& node, const std::string& file);
    // The roots of a scene file ({"objects": [...]}); references start with a root's name.
    std::vector<SceneObject*> BuildScene(const nlohmann::json& scene, const std::string& file);
    // The same, one root at a time (asynchronous loads spread the work over frames).
    size_t BeginScene(const std::string& file);
    SceneObject* BuildSceneRoot(size_t scene, const nlohmann::json& node, size_t index);
    // Reads every pending field. Returns false when any problem was reported.
    bool Finish();
    int Errors() const { return errors_; }

private:
    struct Scope;
    struct Pending;
    SceneObject* BuildNode(const nlohmann::json& node, size_t scope, SceneObject* parent,
                           std::vector<std::string> pointer);
    SceneObject* BuildInstance(const nlohmann::json& node, size_t scope, SceneObject* parent,
                               const std::vector<std::string>& pointer);
    void Report(size_t scope, const std::vector<std::string>& pointer, const std::string& what);
    // Maps a problem inside an instance copy back to the file and JSON path it was written at.
    void Locate(size_t scope, std::string& file, std::string& pointer) const;

    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Pending> pending_;
    std::deque<nlohmann::json> owned_;  // instance copies that pending reads point into
    std::vector<std::string> instancing_;  // templates being expanded, outermost first
    int errors_ = 0;
};

// Applies one override ("Path:Component.field[1].x" = value) to a copy of a node.
// targetPointer (optional) receives the JSON pointer of the value it set.
bool ApplyOverride(nlohmann::json& node, const std::string& key, const nlohmann::json& value, std::string& error,
                   std::string* targetPointer = nullptr);

}  // namespace engine

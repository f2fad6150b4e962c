#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
// A "set" path may run on into the objects of a template instanced inside the template
// ("Wheel/Hub:MeshRenderer.mesh" where Wheel instances templates/wheel).
// References are paths from the root of the template or scene they are written in.
//
// The build walks the nodes with a stack of its own, never the call stack, so it can stop
// after any number of objects and go on later (asynchronous loads), and a deep tree cannot
// overflow the stack.
class TreeBuilder {
public:
    // Objects nested deeper than this are refused with an error: no content needs it.
    static constexpr int MAX_DEPTH = 256;

    TreeBuilder();
    ~TreeBuilder();

    // One tree whose references are relative to its root.
    SceneObject* BuildTree(const nlohmann::json& node, const std::string& file);
    // The roots of a scene file ({"objects": [...]}); references start with a root's name.
    std::vector<SceneObject*> BuildScene(const nlohmann::json& scene, const std::string& file);

    // The same in steps (asynchronous loads spread the work over frames): BeginScene queues
    // the roots, Step builds some objects until it returns true, FinishStep reads some
    // components' fields until it returns true. False from BeginScene (reported) when the
    // document is not a scene. `scene` must outlive the builder.
    bool BeginScene(const nlohmann::json& scene, const std::string& file);
    // Builds objects until about `work` is done (an object and each of its components count
    // one each); true when every object is built.
    bool Step(size_t work);
    // Reads the fields of up to `components` more components; true when all are read.
    bool FinishStep(size_t components);
    // Reads every pending field. Returns false when any problem was reported.
    bool Finish();
    // The roots built so far of the scene begun with BeginScene (the caller owns them).
    const std::vector<SceneObject*>& SceneRoots() const;

    int Errors() const { return errors_; }
    // True when a generator expanded a node: a generator may give other nodes another time.
    bool RanGenerators() const { return ranGenerators_; }
    // Progress figures: objects built, objects known so far (grows as instances and
    // generators expand), components whose fields are read, components made.
    size_t ObjectsBuilt() const { return built_; }
    size_t ObjectsKnown() const { return known_; }
    size_t ComponentsRead() const { return finished_; }
    size_t ComponentsMade() const;

private:
    struct Scope;
    struct Pending;
    struct Frame;
    struct PathStep;
    class Context;

    size_t AddScope(const std::string& file, bool isScene);
    void Push(const Frame& frame);
    SceneObject* BuildObject(const Frame& frame);
    void PushChildren(const Frame& frame, SceneObject* object);
    void ExpandInstance(const Frame& frame);
    SceneObject* Resolve(size_t scope, const std::string& path) const;
    // The JSON pointer of a node ("/objects/0/children/2"); -1 is the root of its scope.
    std::string PointerOf(int32_t path) const;
    int32_t AddPath(int32_t parent, const char* key, size_t index);
    void Report(size_t scope, int32_t path, const std::string& suffix, const std::string& what);
    // Maps a problem inside an instance copy back to the file and JSON path it was written at.
    void Locate(size_t scope, std::string& file, std::string& pointer) const;

    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Frame> stack_;             // nodes still to build, the next on top
    std::vector<PathStep> paths_;          // each built node's place: one step from its parent's
    std::vector<Pending> pending_;         // components whose fields are still to read
    size_t finished_ = 0;                  // pending_ entries read so far
    std::deque<nlohmann::json> owned_;     // instance copies and generated nodes pending reads point into
    std::vector<std::string> instancing_;  // templates being expanded, outermost first
    size_t sceneScope_ = 0;
    bool hasScene_ = false;
    size_t built_ = 0, known_ = 0;
    int errors_ = 0;
    bool ranGenerators_ = false;
};

// Applies one override ("Path:Component.field[1].x" = value) to a copy of a node. A path
// that reaches a template instance inside the node goes on as an override of that instance.
// targetPointer (optional) receives the JSON pointer of the value it set.
bool ApplyOverride(nlohmann::json& node, const std::string& key, const nlohmann::json& value,
                   std::string& error, std::string* targetPointer = nullptr);

}  // namespace engine

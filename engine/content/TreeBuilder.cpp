/*
 * Turns content JSON into object trees in two phases. Step takes nodes from an explicit stack,
 * makes their objects and components, and expands template instances and generators on the way.
 * FinishStep then reads the component fields, once the objects that references name exist. Both
 * can run in portions or to the end in one call. A node carries a scope and a compact path, from
 * which an error is traced to the file and place where the text was written. The JSON passed in
 * must outlive the last FinishStep, since frames and pending components point into it.
 */
#include "engine/content/TreeBuilder.h"

#include <algorithm>
#include <cstdint>

#include "engine/content/Assets.h"
#include "engine/content/Generators.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

using nlohmann::json;

// The nodes that came from one scene or template, and the objects their references resolve
// against. Each instance gets its own scope, so paths inside it start at the instance's root and
// not at the outer tree's.
struct TreeBuilder::Scope {
    std::string file;
    SceneObject* root = nullptr;      // a template or single tree
    std::vector<SceneObject*> roots;  // what its root frames built (a scene's roots)
    bool isScene = false;
    // Parts of an instance copy that were written in the instancing node's file.
    struct Origin {
        std::string inner;  // JSON pointer inside the copy
        size_t scope;       // where it was written
        std::string outer;  // and its JSON pointer there
    };
    std::vector<Origin> origins;
};

// A component that exists but whose fields are unread. It holds what is needed to read them and to
// name the place in an error after its frame is gone.
struct TreeBuilder::Pending {
    Component* component;
    const TypeInfo* type;
    const json* node;  // the component's JSON object
    size_t scope;
    int32_t path;  // of its object's node
    size_t index;  // in the node's "components"
};

// A node waiting to be built. Markers with a null node share the stack with real nodes, so a
// marker comes up when all that was pushed above it is done.
struct TreeBuilder::Frame {
    const json* node;  // null: the instance expanded below this frame ends here
    SceneObject* parent;
    size_t scope;
    int32_t path;
    int depth;       // 1 for a root
    int32_t rootOf;  // the scope whose roots receive the object built here, or -1
};

// A node's place is a chain of these (shared by siblings), so no level copies its path.
struct TreeBuilder::PathStep {
    // An index into paths_, or -1 at the top.
    int32_t parent;
    // Callers pass string literals, so the bare pointer stays valid.
    const char* key;  // "objects", "children" or "generate"
    size_t index;
};

// Reads fields at a node; the node's JSON pointer is only spelt out when a problem is found.
class TreeBuilder::Context : public ReadContext {
public:
    Context(const TreeBuilder& builder, size_t scope, int32_t path)
        : builder_(builder), scope_(scope), path_(path) {
        SetFile(builder.scopes_[scope]->file);
    }
    // Answered within this context's scope, so the same path can name different objects in
    // different instances.
    SceneObject* ResolveObject(const std::string& path) override { return builder_.Resolve(scope_, path); }
    // A bad reference is reported here, where it is written; the field's codec checks the
    // asset's type and reports a mismatch here too.
    Object* LoadAsset(const std::string& path, const TypeInfo*) override {
        DataAsset* a = Assets::LoadAsset(path);
        if (!a) Error("no usable data asset at \"" + path + "\"");
        return a;
    }
    const Template* LoadTemplate(const std::string& path) override {
        const Template* t = Assets::LoadTemplate(path);
        if (!t) Error("no template at \"" + path + "\"");
        return t;
    }

protected:
    // Puts the node's pointer in front of the one inside the node, then lets the builder map the
    // whole to the file it was written in.
    void Locate(std::string& file, std::string& pointer) const override {
        pointer = builder_.PointerOf(path_) + pointer;
        builder_.Locate(scope_, file, pointer);
    }

private:
    const TreeBuilder& builder_;
    size_t scope_;
    int32_t path_;
};

namespace {

bool ReadVec3(const json& node, const char* key, Vec3& out, ReadContext& ctx) {
    auto it = node.find(key);
    // A missing key is no error; out keeps the default the caller put there.
    if (it == node.end()) return true;
    PathScope s(ctx, key);
    return Codec<Vec3>::Read(*it, out, ctx);
}

// Nodes in a subtree as written (instances count once), for progress; without recursion.
size_t CountNodes(const json& top) {
    size_t n = 0;
    std::vector<std::pair<const json*, int>> stack{{&top, 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        n++;
        // A node at the depth limit is counted but its children are not, as Step leaves out what
        // lies deeper.
        if (depth >= TreeBuilder::MAX_DEPTH || !node->is_object()) continue;
        auto it = node->find("children");
        if (it == node->end() || !it->is_array()) continue;
        for (const json& c : *it) stack.push_back({&c, depth + 1});
    }
    return n;
}

}  // namespace

TreeBuilder::TreeBuilder() = default;
TreeBuilder::~TreeBuilder() = default;

// Scopes are held by pointer, so a reference to one stays valid while the list grows.
size_t TreeBuilder::AddScope(const std::string& file, bool isScene) {
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    scope->isScene = isScene;
    scopes_.push_back(std::move(scope));
    return scopes_.size() - 1;
}

int32_t TreeBuilder::AddPath(int32_t parent, const char* key, size_t index) {
    paths_.push_back({parent, key, index});
    return static_cast<int32_t>(paths_.size() - 1);
}

// Climbs from the node to the top, then writes the steps in reverse, giving for example
// "/objects/2/children/0". A path of -1 gives "", the root of the document.
std::string TreeBuilder::PointerOf(int32_t path) const {
    std::vector<const PathStep*> steps;
    for (int32_t p = path; p >= 0; p = paths_[static_cast<size_t>(p)].parent)
        steps.push_back(&paths_[static_cast<size_t>(p)]);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        out += std::string("/") + (*it)->key + "/" + std::to_string((*it)->index);
    return out;
}

// Moves a place inside an instance copy to where its text was written. If "/components/3" in the
// copy came from "/objects/2/components/0" in a scene, then "/components/3/speed" becomes
// "/objects/2/components/0/speed" and file becomes the scene's.
void TreeBuilder::Locate(size_t scope, std::string& file, std::string& pointer) const {
    // Follow the longest matching origin outwards (instances nest).
    for (int guard = 0; guard < 64; ++guard) {
        const Scope::Origin* best = nullptr;
        for (const auto& o : scopes_[scope]->origins) {
            // A prefix counts only up to a whole segment, so "/children/1" does not claim
            // "/children/10".
            const bool under = pointer.compare(0, o.inner.size(), o.inner) == 0 &&
                               (pointer.size() == o.inner.size() || pointer[o.inner.size()] == '/');
            if (under && (!best || o.inner.size() > best->inner.size())) best = &o;
        }
        // No origin covers the place, so the text stands in this scope's own file.
        if (!best) return;
        pointer = best->outer + pointer.substr(best->inner.size());
        // An origin points to a scope made before its own, so each round moves outwards.
        scope = best->scope;
        file = scopes_[scope]->file;
    }
}

// Reports one error at a node, or at its member named by suffix, and counts it for Finish.
void TreeBuilder::Report(size_t scope, int32_t path, const std::string& suffix, const std::string& what) {
    Context ctx(*this, scope, path);
    if (!suffix.empty()) ctx.Push(suffix);
    ctx.Error(what);
    errors_++;
}

void TreeBuilder::Push(const Frame& frame) {
    stack_.push_back(frame);
}

// Builds the whole tree in one call but leaves component fields unread until Finish. Gives null
// when the root node could not be built. The caller owns the tree.
SceneObject* TreeBuilder::BuildTree(const json& node, const std::string& file) {
    const size_t scope = AddScope(file, false);
    known_ += CountNodes(node);
    // The root has the empty path and depth 1. Its rootOf names this scope, so the object still
    // arrives in this scope's roots when the node is an instance and is built in another scope.
    Push({&node, nullptr, scope, -1, 1, static_cast<int32_t>(scope)});
    Step(SIZE_MAX);
    const auto& roots = scopes_[scope]->roots;
    return roots.empty() ? nullptr : roots.front();
}

bool TreeBuilder::BeginScene(const json& scene, const std::string& file) {
    // Added before the scene is checked, so that the error below can name the file.
    sceneScope_ = AddScope(file, true);
    hasScene_ = true;
    auto objects = scene.is_object() ? scene.find("objects") : scene.end();
    if (!scene.is_object() || objects == scene.end() || !objects->is_array()) {
        Report(sceneScope_, -1, "", "expected a scene {\"objects\": [...]}");
        return false;
    }
    // Pushed last first, so the roots are built in file order.
    for (size_t i = objects->size(); i-- > 0;) {
        const json& node = (*objects)[i];
        known_ += CountNodes(node);
        Push({&node, nullptr, sceneScope_, AddPath(-1, "objects", i), 1, static_cast<int32_t>(sceneScope_)});
    }
    return true;
}

const std::vector<SceneObject*>& TreeBuilder::SceneRoots() const {
    // A reference must refer to something even when no scene was begun.
    static const std::vector<SceneObject*> none;
    return hasScene_ ? scopes_[sceneScope_]->roots : none;
}

std::vector<SceneObject*> TreeBuilder::BuildScene(const json& scene, const std::string& file) {
    if (!BeginScene(scene, file)) return {};
    Step(SIZE_MAX);
    return SceneRoots();
}

// Builds until about `work` objects and components are made, and returns true once the stack is
// empty. The limit is tested between nodes, so a node is never split: with work 10 and 9 done, a
// node with 5 components is still built and the count ends at 15. Markers, instance expansions and
// rejected nodes add nothing to it.
bool TreeBuilder::Step(size_t work) {
    size_t done = 0;
    while (!stack_.empty() && done < work) {
        // A copy, because the entry is popped and later pushes may move the stack's storage.
        const Frame frame = stack_.back();
        stack_.pop_back();
        if (!frame.node) {
            // The marker lies below the instance's nodes, so the instance is finished and its
            // template may be used again by later nodes.
            instancing_.pop_back();
            continue;
        }
        if (frame.depth > MAX_DEPTH) {
            Report(frame.scope, frame.path, "",
                   "objects nest deeper than " + std::to_string(MAX_DEPTH) +
                       " levels; this one and its children are left out");
            continue;
        }
        if (!frame.node->is_object()) {
            Report(frame.scope, frame.path, "",
                   "expected an object node, got " + codec::Describe(*frame.node));
            continue;
        }
        // The instance comes back onto the stack as a merged copy. If the template's root is
        // itself an instance, that copy passes through here again.
        if (frame.node->contains("template")) {
            ExpandInstance(frame);
            continue;
        }
        const size_t componentsBefore = pending_.size();
        SceneObject* object = BuildObject(frame);
        // One for the object plus one for each component it queued.
        done += 1 + pending_.size() - componentsBefore;
        built_++;
        if (frame.rootOf >= 0) scopes_[static_cast<size_t>(frame.rootOf)]->roots.push_back(object);
        PushChildren(frame, object);
    }
    return stack_.empty();
}

// Replaces an instance node by a copy of the template's root with the overrides merged in. Plain
// members go first, then added components and children, then "set", so a "set" key can also reach
// what the node has just added.
void TreeBuilder::ExpandInstance(const Frame& frame) {
    const json& node = *frame.node;
    if (!node["template"].is_string()) {
        Report(frame.scope, frame.path, "template", "expected a template path");
        return;
    }
    std::string path = node["template"].get<std::string>();
    const Template* tpl = Assets::LoadTemplate(path);
    if (!tpl) {
        Report(frame.scope, frame.path, "template", "no template at \"" + path + "\"");
        return;
    }
    // The list holds the templates being expanded around this node, not those used so far, so
    // siblings may share a template. Without the test, a template whose root instances itself
    // would expand for ever, since the depth does not grow there.
    if (std::find(instancing_.begin(), instancing_.end(), path) != instancing_.end()) {
        Report(frame.scope, frame.path, "template", "template \"" + path + "\" instances itself");
        return;
    }
    // The instance is a copy of the template's root with this node's overrides applied. What
    // the node adds is remembered as written here, so its problems are reported here.
    const size_t innerScope = AddScope(tpl->File(), false);
    Scope& inner = *scopes_[innerScope];
    const std::string at = PointerOf(frame.path);
    // A full copy, because other instances share the loaded template and must not see this node's
    // overrides.
    json copy = tpl->Root();
    for (const char* key : {"name", "active", "layer", "position", "rotation", "scale"}) {
        if (!node.contains(key)) continue;
        copy[key] = node[key];
        inner.origins.push_back({std::string("/") + key, frame.scope, at + "/" + key});
    }
    for (const char* key : {"components", "children"}) {
        if (!node.contains(key)) continue;
        if (!node[key].is_array()) {
            Report(frame.scope, frame.path, key, "expected a list");
            continue;
        }
        // A template without the list gets an empty one, so the added entries start at index 0.
        if (!copy.contains(key) || !copy[key].is_array()) copy[key] = json::array();
        for (size_t j = 0; j < node[key].size(); ++j) {
            // Recorded before the append, while the list's size is still the index the entry will
            // get. With 3 components in the template, the node's first one is "/components/3" in
            // the copy and "/components/0" in the node.
            inner.origins.push_back({"/" + std::string(key) + "/" + std::to_string(copy[key].size()),
                                     frame.scope, at + "/" + key + "/" + std::to_string(j)});
            copy[key].push_back(node[key][j]);
        }
    }
    if (node.contains("set")) {
        if (!node["set"].is_object()) {
            Report(frame.scope, frame.path, "set",
                   "expected an object of overrides {\"Path:Component.field\": value}");
        } else {
            for (auto it = node["set"].begin(); it != node["set"].end(); ++it) {
                std::string error, target;
                // A key that fails is reported at its own place and the others still apply. On
                // success target tells where the value landed in the copy.
                if (!ApplyOverride(copy, it.key(), it.value(), error, &target)) {
                    Context ctx(*this, frame.scope, frame.path);
                    PathScope s(ctx, "set");
                    PathScope s2(ctx, it.key());
                    ctx.Error(error);
                    errors_++;
                } else {
                    inner.origins.push_back({target, frame.scope, at + "/set/" + it.key()});
                }
            }
        }
    }
    // The copy's nodes beyond those written here (already counted) are news for progress.
    const size_t written = CountNodes(node), expanded = CountNodes(copy);
    // An instance node without children counts as 1; if its template has a root and 4 children,
    // known_ grows by 4. The test keeps the unsigned subtraction from wrapping.
    if (expanded > written) known_ += expanded - written;
    // Frames and pending components point into this copy, so owned_ must keep its elements in
    // place as it grows and must last until the fields are read.
    owned_.push_back(std::move(copy));
    instancing_.push_back(path);
    Push({nullptr, nullptr, 0, -1, 0, -1});  // pops instancing_ once the instance is built
    // Takes over the parent, depth and rootOf of the node it stands for. The path starts empty
    // again, since pointers now begin at the copy's root.
    Push({&owned_.back(), frame.parent, innerScope, -1, frame.depth, frame.rootOf});
}

// Makes one object with its pose, active flag, layer and components, whose fields stay unread;
// PushChildren handles what lies below. A bad value is reported and the default stays, so the
// object is still built.
SceneObject* TreeBuilder::BuildObject(const Frame& frame) {
    const json& node = *frame.node;
    Context ctx(*this, frame.scope, frame.path);

    std::string name = "Object";
    if (auto it = node.find("name"); it != node.end()) {
        PathScope s(ctx, "name");
        Codec<std::string>::Read(*it, name, ctx);
    }
    auto* object = new SceneObject(name);
    if (frame.parent) object->SetParentInternal(frame.parent, false, -1);
    Scope& sc = *scopes_[frame.scope];
    // Parents are built before their children, so the first object made in a scope is its root. A
    // scene has several and uses its list of roots instead.
    if (!sc.isScene && !sc.root) sc.root = object;

    Vec3 position{0}, scale{1};
    // The first number is w, so this is no rotation.
    Quat rotation{1, 0, 0, 0};
    ReadVec3(node, "position", position, ctx);
    ReadVec3(node, "scale", scale, ctx);
    if (auto it = node.find("rotation"); it != node.end()) {
        PathScope s(ctx, "rotation");
        Codec<Quat>::Read(*it, rotation, ctx);
    }
    object->transform.SetLocalPositionAndRotation(position, rotation);
    object->transform.SetLocalScale(scale);
    if (auto it = node.find("active"); it != node.end()) {
        PathScope s(ctx, "active");
        bool active = true;
        if (Codec<bool>::Read(*it, active, ctx)) object->SetActiveSelfSilently(active);
    }
    if (auto it = node.find("layer"); it != node.end()) {
        PathScope s(ctx, "layer");
        const json& l = *it;
        // Stays -1 when no usable layer was given, and the object then keeps the layer it was made
        // with.
        int layer = -1;
        if (l.is_string()) {
            layer = Layers::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("no layer named " + codec::Describe(l));
        } else if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < 32) {
            layer = static_cast<int>(l.get<long long>());
        } else {
            ctx.Error("expected a layer name or 0..31, got " + codec::Describe(l));
        }
        if (layer >= 0) object->SetLayer(layer);
    }

    if (auto it = node.find("components"); it != node.end()) {
        const json& comps = *it;
        PathScope s(ctx, "components");
        if (!comps.is_array()) {
            ctx.Error("expected a list of components");
        } else {
            for (size_t i = 0; i < comps.size(); ++i) {
                PathScope s2(ctx, i);
                const json& c = comps[i];
                auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    ctx.Error("expected a component {\"type\": \"...\", ...}");
                    continue;
                }
                const std::string& typeName = type->get_ref<const std::string&>();
                const TypeInfo* info = TypeRegistry::Find(typeName);
                // A type registered without a factory cannot be made, and is reported like an
                // unknown name.
                std::unique_ptr<Object> made = info && info->factory ? info->factory() : nullptr;
                // Also refuses registered types that are not components, which the static_cast
                // below depends on.
                if (!made || !dynamic_cast<Component*>(made.get())) {
                    PathScope s3(ctx, "type");
                    ctx.Error("unknown component type \"" + typeName + "\"");
                    continue;
                }
                auto* comp = static_cast<Component*>(made.release());
                object->AddComponent(std::unique_ptr<Component>(comp));
                // The object owns the component, so the tree must not be deleted while this entry
                // is unread.
                pending_.push_back({comp, info, &c, frame.scope, frame.path, i});
            }
        }
    }
    errors_ += ctx.ErrorCount();
    return object;
}

void TreeBuilder::PushChildren(const Frame& frame, SceneObject* object) {
    const json& node = *frame.node;
    // Pushed last first, so they are built in order: the children, then generated nodes.
    if (auto g = node.find("generate"); g != node.end()) {
        const auto kind = g->is_object() ? g->find("kind") : g->end();
        const ContentGenerators::Fn* fn = kind != g->end() && kind->is_string()
                                              ? ContentGenerators::Find(kind->get<std::string>())
                                              : nullptr;
        if (!fn) {
            Report(frame.scope, frame.path, "generate",
                   "unknown generator " + (kind != g->end() ? kind->dump() : std::string("(no kind)")));
        } else {
            // Set even if the generator then fails. Spawn asks for it and keeps no prototype of
            // such a tree.
            ranGenerators_ = true;
            Context gctx(*this, frame.scope, frame.path);
            PathScope s(gctx, "generate");
            // Kept in owned_ because the frames pushed below, and the components made from them,
            // point at these nodes after this call returns.
            owned_.push_back(json::array());
            json& generated = owned_.back();
            try {
                (*fn)(*g, generated, gctx);
            } catch (const std::exception& e) {
                gctx.Error(std::string("the generator failed: ") + e.what());
                // Nodes added before the exception are dropped, so a half-made list is not built.
                generated = json::array();
            }
            errors_ += gctx.ErrorCount();
            // The generator could have assigned something else to the list, and the loops below
            // need an array.
            if (!generated.is_array()) generated = json::array();
            // CountNodes follows only "children", so these nodes were not in any earlier count.
            for (const json& n : generated) known_ += CountNodes(n);
            for (size_t i = generated.size(); i-- > 0;)
                Push({&generated[i], object, frame.scope, AddPath(frame.path, "generate", i), frame.depth + 1,
                      -1});
        }
    }
    if (auto c = node.find("children"); c != node.end()) {
        if (!c->is_array()) {
            Report(frame.scope, frame.path, "children", "expected a list of child nodes");
        } else {
            for (size_t i = c->size(); i-- > 0;)
                Push(
                    {&(*c)[i], object, frame.scope, AddPath(frame.path, "children", i), frame.depth + 1, -1});
        }
    }
}

// Finds the object a reference names, within the scope it was written in. In a template the path
// starts below the root, and "" or "." is the root itself. In a scene the first segment picks a
// root by name and the rest is searched under it: "Hud/Score" is Score below the root Hud.
SceneObject* TreeBuilder::Resolve(size_t scope, const std::string& path) const {
    const Scope& sc = *scopes_[scope];
    if (sc.isScene) {
        // Without a '/' the whole path is the root's name.
        std::string first = path.substr(0, path.find('/'));
        for (SceneObject* r : sc.roots) {
            // Roots can share a name. A bare name gives the first in file order; a longer path
            // goes on to the next root of that name when the search under one fails.
            if (r->name != first) continue;
            if (path.size() == first.size()) return r;
            if (Transform* t = r->transform.Find(std::string_view(path).substr(first.size() + 1)))
                return &t->Owner();
        }
        return nullptr;
    }
    if (!sc.root) return nullptr;
    if (path.empty() || path == ".") return sc.root;
    Transform* t = sc.root->transform.Find(path);
    return t ? &t->Owner() : nullptr;
}

// Reads the fields of at most `components` more components and returns true when none are left. It
// belongs after Step has returned true, since a reference to an object not built yet would not
// resolve.
bool TreeBuilder::FinishStep(size_t components) {
    size_t read = 0;
    while (finished_ < pending_.size() && read < components) {
        const Pending& pending = pending_[finished_++];
        read++;
        Context ctx(*this, pending.scope, pending.path);
        PathScope s(ctx, "components");
        PathScope s2(ctx, pending.index);
        const json& node = *pending.node;
        void* self = pending.type->Self(pending.component);
        // Goes through the keys in the JSON, not the type's fields, so an unknown key is reported
        // and a field left out keeps the value it was made with.
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "type") continue;
            PathScope s3(ctx, it.key());
            const FieldInfo* field = pending.type->FindField(it.key());
            if (!field) {
                ctx.Error(pending.type->name + " has no field \"" + it.key() + "\"");
                continue;
            }
            codec::ReadField(*field, self, it.value(), ctx);
        }
        errors_ += ctx.ErrorCount();
    }
    return finished_ == pending_.size();
}

size_t TreeBuilder::ComponentsMade() const {
    return pending_.size();
}

// Reads whatever earlier FinishStep calls left. True only when neither phase counted an error.
bool TreeBuilder::Finish() {
    FinishStep(SIZE_MAX);
    return errors_ == 0;
}

// ---------------------------------------------------------------------------------------
// Overrides

namespace {
// The string under key, or "" (json::value throws when the key holds another type).
std::string StringAt(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Index of the child node with the name, or -1.
int FindChild(json& node, const std::string& name) {
    // Asked with contains first, because operator[] on a mutable object would add an empty
    // "children" to it.
    if (!node.contains("children") || !node["children"].is_array()) return -1;
    auto& children = node["children"];
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].is_object() && StringAt(children[i], "name") == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

// Sets one value in a template copy. The part before the colon walks child names; the part after
// it is a plain member or a component with a field path. "Arm:Light.colors[1]" may thus end at
// "/children/0/components/2/colors/1", which is handed back through targetPointer so that errors
// in the value can be traced. Returns false with error filled in when no such place exists.
bool ApplyOverride(json& root, const std::string& key, const json& value, std::string& error,
                   std::string* targetPointer) {
    size_t colon = key.find(':');
    if (colon == std::string::npos) {
        error = "override key must look like \"Child/Path:Component.field\" or \"Child/Path:active\"";
        return false;
    }
    // An empty path, as in ":active", means the root node itself.
    std::string objectPath = key.substr(0, colon);
    std::string rest = key.substr(colon + 1);
    json* node = &root;
    std::string pointer;  // of the value being set, inside root
    // The rest of the key addresses the objects of a template instanced here: it becomes one
    // of that instance's own overrides, replacing any of the same key (the outer one wins).
    auto forward = [&](const std::string& innerPath) {
        // A missing "set" is created here as null, which the next line turns into an object.
        json& set = (*node)["set"];
        if (set.is_null()) set = json::object();
        if (!set.is_object()) {
            error = "the instance that override \"" + key + "\" reaches has a \"set\" that is not an object";
            return false;
        }
        // If Arm is an instance and Hand lies in its template, "Arm/Hand:active" is stored in
        // Arm's "set" as "Hand:active" and takes effect when Arm is expanded.
        const std::string innerKey = innerPath + ":" + rest;
        set[innerKey] = value;
        if (targetPointer) *targetPointer = pointer + "/set/" + innerKey;
        return true;
    };
    size_t start = 0;
    while (start < objectPath.size()) {
        size_t slash = objectPath.find('/', start);
        std::string name =
            objectPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const int child = FindChild(*node, name);
        // Children written on the instance node are tried first; only a name not found there is
        // passed on to its template.
        if (child < 0 && node->contains("template")) return forward(objectPath.substr(start));
        if (child < 0) {
            error = "no child \"" + name + "\" in the template for override \"" + key + "\"";
            return false;
        }
        pointer += "/children/" + std::to_string(child);
        node = &(*node)["children"][static_cast<size_t>(child)];
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // These are the same members ExpandInstance copies from an instance node, so they can be set
    // on one directly, without forwarding.
    for (const char* plain : {"active", "name", "layer", "position", "rotation", "scale"}) {
        if (rest == plain) {
            (*node)[plain] = value;
            if (targetPointer) *targetPointer = pointer + "/" + plain;
            return true;
        }
    }
    // Splits "Light.colors[1]" into the type "Light" and the field path ".colors[1]".
    size_t dot = rest.find_first_of(".[");
    std::string typeName = rest.substr(0, dot);
    json* comp = nullptr;
    if (node->contains("components") && (*node)["components"].is_array()) {
        auto& list = (*node)["components"];
        for (size_t ci = 0; ci < list.size(); ++ci)
            if (list[ci].is_object() && StringAt(list[ci], "type") == typeName) {
                comp = &list[ci];
                pointer += "/components/" + std::to_string(ci);
                break;
            }
    }
    // The component may come from the root of the template instanced here; the empty path gives an
    // inner key such as ":Light.range".
    if (!comp && node->contains("template")) return forward("");
    if (!comp) {
        error = "no " + typeName + " component at \"" + objectPath + "\" for override \"" + key + "\"";
        return false;
    }
    if (dot == std::string::npos) {
        error = "override \"" + key + "\" names no field";
        return false;
    }
    // Walk the field path: .name and [index] segments, creating objects as needed.
    json* target = comp;
    size_t i = dot;
    while (i < rest.size()) {
        if (rest[i] == '.') {
            size_t end = rest.find_first_of(".[", i + 1);
            std::string name = rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // A name that is missing is added as null below, and becomes an object here if the
            // path goes on.
            if (!target->is_object()) *target = json::object();
            target = &(*target)[name];
            pointer += "/" + name;
            i = end == std::string::npos ? rest.size() : end;
        } else if (rest[i] == '[') {
            size_t end = rest.find(']', i);
            if (end == std::string::npos) {
                error = "unclosed [ in override \"" + key + "\"";
                return false;
            }
            const std::string digits = rest.substr(i + 1, end - i - 1);
            // At most 9 digits keep the number below 1,000,000,000, so the conversion cannot
            // overflow. An empty index or a sign is refused as well.
            if (digits.empty() || digits.size() > 9 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad index [" + digits + "] in override \"" + key + "\"";
                return false;
            }
            size_t index = std::stoul(digits);
            // Lists are not extended: in a list of 2 entries, [1] can be set and [2] is an error.
            if (!target->is_array() || index >= target->size()) {
                error = "index " + std::to_string(index) + " is past the end of the list in override \"" +
                        key + "\"";
                return false;
            }
            target = &(*target)[index];
            pointer += "/" + std::to_string(index);
            i = end + 1;
        } else {
            // Reached when a ']' is followed by something other than '.' or '[', as in
            // "Light.colors[1]x".
            error = "bad override key \"" + key + "\"";
            return false;
        }
    }
    *target = value;
    if (targetPointer) *targetPointer = pointer;
    return true;
}

}  // namespace engine

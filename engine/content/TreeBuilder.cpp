#include "engine/content/TreeBuilder.h"

#include <algorithm>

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

struct TreeBuilder::Scope {
    std::string file;
    SceneObject* root = nullptr;      // a template or single tree
    std::vector<SceneObject*> roots;  // a scene
    bool isScene = false;
    // Parts of an instance copy that were written in the instancing node's file.
    struct Origin {
        std::string inner;  // JSON pointer inside the copy
        size_t scope;       // where it was written
        std::string outer;  // and its JSON pointer there
    };
    std::vector<Origin> origins;
};

struct TreeBuilder::Pending {
    Component* component;
    const TypeInfo* type;
    const json* node;  // the component's JSON object
    size_t scope;
    std::vector<std::string> pointer;
};

namespace {

class BuildContext : public ReadContext {
public:
    std::function<SceneObject*(const std::string&)> resolve;
    std::function<void(std::string&, std::string&)> locate;
    SceneObject* ResolveObject(const std::string& path) override { return resolve(path); }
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
    void Locate(std::string& file, std::string& pointer) const override {
        if (locate) locate(file, pointer);
    }
};

std::string JoinPointer(const std::vector<std::string>& pointer) {
    std::string out;
    for (auto& p : pointer) out += "/" + p;
    return out;
}

void SetPointer(ReadContext& ctx, const std::vector<std::string>& pointer) {
    for (auto& p : pointer) ctx.Push(p);
}

bool ReadVec3(const json& node, const char* key, Vec3& out, ReadContext& ctx) {
    if (!node.contains(key)) return true;
    PathScope s(ctx, key);
    return Codec<Vec3>::Read(node[key], out, ctx);
}

}  // namespace

TreeBuilder::TreeBuilder() = default;
TreeBuilder::~TreeBuilder() = default;

void TreeBuilder::Locate(size_t scope, std::string& file, std::string& pointer) const {
    // Follow the longest matching origin outwards (instances nest).
    for (int guard = 0; guard < 64; ++guard) {
        const Scope::Origin* best = nullptr;
        for (const auto& o : scopes_[scope]->origins) {
            const bool under = pointer.compare(0, o.inner.size(), o.inner) == 0 &&
                               (pointer.size() == o.inner.size() || pointer[o.inner.size()] == '/');
            if (under && (!best || o.inner.size() > best->inner.size())) best = &o;
        }
        if (!best) return;
        pointer = best->outer + pointer.substr(best->inner.size());
        scope = best->scope;
        file = scopes_[scope]->file;
    }
}

void TreeBuilder::Report(size_t scope, const std::vector<std::string>& pointer, const std::string& what) {
    BuildContext ctx;
    ctx.locate = [this, scope](std::string& f, std::string& p) { Locate(scope, f, p); };
    ctx.SetFile(scopes_[scope]->file);
    SetPointer(ctx, pointer);
    ctx.Error(what);
    errors_++;
}

SceneObject* TreeBuilder::BuildTree(const json& node, const std::string& file) {
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    scopes_.push_back(std::move(scope));
    return BuildNode(node, scopes_.size() - 1, nullptr, {});
}

size_t TreeBuilder::BeginScene(const std::string& file) {
    auto scope = std::make_unique<Scope>();
    scope->file = file;
    scope->isScene = true;
    scopes_.push_back(std::move(scope));
    return scopes_.size() - 1;
}

SceneObject* TreeBuilder::BuildSceneRoot(size_t scene, const json& node, size_t index) {
    SceneObject* r = BuildNode(node, scene, nullptr, {"objects", std::to_string(index)});
    if (r) scopes_[scene]->roots.push_back(r);
    return r;
}

std::vector<SceneObject*> TreeBuilder::BuildScene(const json& scene, const std::string& file) {
    size_t index = BeginScene(file);
    std::vector<SceneObject*> roots;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        Report(index, {}, "expected a scene {\"objects\": [...]}");
        return roots;
    }
    const json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (SceneObject* r = BuildSceneRoot(index, objects[i], i)) roots.push_back(r);
    return roots;
}

SceneObject* TreeBuilder::BuildInstance(const json& node, size_t scope, SceneObject* parent,
                                        const std::vector<std::string>& pointer) {
    if (!node["template"].is_string()) {
        auto p = pointer;
        p.push_back("template");
        Report(scope, p, "expected a template path");
        return nullptr;
    }
    std::string path = node["template"].get<std::string>();
    const Template* tpl = Assets::LoadTemplate(path);
    if (!tpl) {
        auto p = pointer;
        p.push_back("template");
        Report(scope, p, "no template at \"" + path + "\"");
        return nullptr;
    }
    if (std::find(instancing_.begin(), instancing_.end(), path) != instancing_.end()) {
        auto p = pointer;
        p.push_back("template");
        Report(scope, p, "template \"" + path + "\" instances itself");
        return nullptr;
    }
    // The instance is a copy of the template's root with this node's overrides applied. What
    // the node adds is remembered as written here, so its problems are reported here.
    auto inner = std::make_unique<Scope>();
    inner->file = tpl->File();
    const std::string at = JoinPointer(pointer);
    json copy = tpl->Root();
    for (const char* key : {"name", "active", "layer", "position", "rotation", "scale"}) {
        if (!node.contains(key)) continue;
        copy[key] = node[key];
        inner->origins.push_back({std::string("/") + key, scope, at + "/" + key});
    }
    for (const char* key : {"components", "children"}) {
        if (!node.contains(key)) continue;
        if (!node[key].is_array()) {
            auto p = pointer;
            p.push_back(key);
            Report(scope, p, "expected a list");
            continue;
        }
        if (!copy.contains(key) || !copy[key].is_array()) copy[key] = json::array();
        for (size_t j = 0; j < node[key].size(); ++j) {
            inner->origins.push_back({"/" + std::string(key) + "/" + std::to_string(copy[key].size()), scope,
                                      at + "/" + key + "/" + std::to_string(j)});
            copy[key].push_back(node[key][j]);
        }
    }
    if (node.contains("set")) {
        if (!node["set"].is_object()) {
            auto p = pointer;
            p.push_back("set");
            Report(scope, p, "expected an object of overrides {\"Path:Component.field\": value}");
        } else {
            for (auto it = node["set"].begin(); it != node["set"].end(); ++it) {
                std::string error, target;
                if (!ApplyOverride(copy, it.key(), it.value(), error, &target)) {
                    auto p = pointer;
                    p.push_back("set");
                    p.push_back(it.key());
                    Report(scope, p, error);
                } else {
                    inner->origins.push_back({target, scope, at + "/set/" + it.key()});
                }
            }
        }
    }
    owned_.push_back(std::move(copy));
    scopes_.push_back(std::move(inner));
    instancing_.push_back(path);
    SceneObject* object = BuildNode(owned_.back(), scopes_.size() - 1, parent, {});
    instancing_.pop_back();
    return object;
}

SceneObject* TreeBuilder::BuildNode(const json& node, size_t scope, SceneObject* parent,
                                    std::vector<std::string> pointer) {
    if (!node.is_object()) {
        Report(scope, pointer, "expected an object node, got " + codec::Describe(node));
        return nullptr;
    }
    if (node.contains("template")) return BuildInstance(node, scope, parent, pointer);

    BuildContext ctx;
    ctx.locate = [this, scope](std::string& f, std::string& p) { Locate(scope, f, p); };
    ctx.SetFile(scopes_[scope]->file);
    SetPointer(ctx, pointer);
    const int errorsBefore = ctx.ErrorCount();

    std::string name = "Object";
    if (node.contains("name")) {
        PathScope s(ctx, "name");
        Codec<std::string>::Read(node["name"], name, ctx);
    }
    auto* object = new SceneObject(name);
    if (parent) object->SetParentInternal(parent, false, -1);
    Scope& sc = *scopes_[scope];
    if (!sc.isScene && !sc.root) sc.root = object;

    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
    ReadVec3(node, "position", position, ctx);
    ReadVec3(node, "scale", scale, ctx);
    if (node.contains("rotation")) {
        PathScope s(ctx, "rotation");
        Codec<Quat>::Read(node["rotation"], rotation, ctx);
    }
    object->transform.SetLocalPositionAndRotation(position, rotation);
    object->transform.SetLocalScale(scale);
    if (node.contains("active")) {
        PathScope s(ctx, "active");
        bool active = true;
        if (Codec<bool>::Read(node["active"], active, ctx)) object->SetActiveSelfSilently(active);
    }
    if (node.contains("layer")) {
        PathScope s(ctx, "layer");
        const json& l = node["layer"];
        int layer = -1;
        if (l.is_string()) {
            layer = Layers::NameToLayer(l.get<std::string>());
            if (layer < 0) ctx.Error("no layer named " + codec::Describe(l));
        } else if (l.is_number_integer() &&
                   (l.is_number_unsigned() ? l.get<std::uint64_t>() < 32
                                           : l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() < 32)) {
            layer = static_cast<int>(l.get<std::int64_t>());
        } else {
            ctx.Error("expected a layer name or 0..31, got " + codec::Describe(l));
        }
        if (layer >= 0) object->SetLayer(layer);
    }

    if (node.contains("components")) {
        const json& comps = node["components"];
        PathScope s(ctx, "components");
        if (!comps.is_array()) {
            ctx.Error("expected a list of components");
        } else {
            for (size_t i = 0; i < comps.size(); ++i) {
                PathScope s2(ctx, i);
                const json& c = comps[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    ctx.Error("expected a component {\"type\": \"...\", ...}");
                    continue;
                }
                std::string typeName = c["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::Find(typeName);
                std::unique_ptr<Object> made = type && type->factory ? type->factory() : nullptr;
                if (!made || !dynamic_cast<Component*>(made.get())) {
                    PathScope s3(ctx, "type");
                    ctx.Error("unknown component type \"" + typeName + "\"");
                    continue;
                }
                auto* comp = static_cast<Component*>(made.release());
                object->AddComponent(std::unique_ptr<Component>(comp));
                auto p = pointer;
                p.insert(p.end(), {"components", std::to_string(i)});
                pending_.push_back({comp, type, &c, scope, std::move(p)});
            }
        }
    }
    errors_ += ctx.ErrorCount() - errorsBefore;

    if (node.contains("children")) {
        const json& children = node["children"];
        if (!children.is_array()) {
            auto p = pointer;
            p.push_back("children");
            Report(scope, p, "expected a list of child nodes");
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                auto p = pointer;
                p.insert(p.end(), {"children", std::to_string(i)});
                BuildNode(children[i], scope, object, std::move(p));
            }
        }
    }

    if (node.contains("generate")) {
        const json& g = node["generate"];
        auto p = pointer;
        p.push_back("generate");
        const ContentGenerators::Fn* fn = g.is_object() && g.contains("kind") && g["kind"].is_string()
                                              ? ContentGenerators::Find(g["kind"])
                                              : nullptr;
        if (!fn) {
            Report(scope, p,
                   "unknown generator " +
                       (g.is_object() && g.contains("kind") ? g["kind"].dump() : "(no kind)"));
        } else {
            BuildContext gctx;
            gctx.locate = [this, scope](std::string& f, std::string& p) { Locate(scope, f, p); };
            gctx.SetFile(scopes_[scope]->file);
            SetPointer(gctx, p);
            owned_.push_back(json::array());
            json& generated = owned_.back();
            (*fn)(g, generated, gctx);
            errors_ += gctx.ErrorCount();
            for (size_t i = 0; i < generated.size(); ++i) {
                auto gp = p;
                gp.push_back(std::to_string(i));
                BuildNode(generated[i], scope, object, std::move(gp));
            }
        }
    }
    return object;
}

bool TreeBuilder::Finish() {
    for (auto& pending : pending_) {
        Scope& sc = *scopes_[pending.scope];
        BuildContext ctx;
        const size_t scope = pending.scope;
        ctx.locate = [this, scope](std::string& f, std::string& p) { Locate(scope, f, p); };
        ctx.SetFile(sc.file);
        SetPointer(ctx, pending.pointer);
        ctx.resolve = [&sc](const std::string& path) -> SceneObject* {
            if (sc.isScene) {
                std::string first = path.substr(0, path.find('/'));
                for (SceneObject* r : sc.roots) {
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
        };
        const json& node = *pending.node;
        void* self = pending.type->Self(pending.component);
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "type") continue;
            PathScope s(ctx, it.key());
            const FieldInfo* field = pending.type->FindField(it.key());
            if (!field) {
                ctx.Error(pending.type->name + " has no field \"" + it.key() + "\"");
                continue;
            }
            field->read(self, it.value(), ctx);
        }
        errors_ += ctx.ErrorCount();
    }
    pending_.clear();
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
    if (!node.contains("children") || !node["children"].is_array()) return -1;
    auto& children = node["children"];
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].is_object() && StringAt(children[i], "name") == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool ApplyOverride(json& root, const std::string& key, const json& value, std::string& error,
                   std::string* targetPointer) {
    size_t colon = key.find(':');
    if (colon == std::string::npos) {
        error = "override key must look like \"Child/Path:Component.field\" or \"Child/Path:active\"";
        return false;
    }
    std::string objectPath = key.substr(0, colon);
    std::string rest = key.substr(colon + 1);
    json* node = &root;
    std::string pointer;  // of the value being set, inside root
    size_t start = 0;
    while (start < objectPath.size()) {
        size_t slash = objectPath.find('/', start);
        std::string name =
            objectPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const int child = FindChild(*node, name);
        if (child < 0) {
            error = "no child \"" + name + "\" in the template for override \"" + key + "\"";
            return false;
        }
        pointer += "/children/" + std::to_string(child);
        node = &(*node)["children"][static_cast<size_t>(child)];
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    for (const char* plain : {"active", "name", "layer", "position", "rotation", "scale"}) {
        if (rest == plain) {
            (*node)[plain] = value;
            if (targetPointer) *targetPointer = pointer + "/" + plain;
            return true;
        }
    }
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
            if (digits.empty() || digits.size() > 9 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad index [" + digits + "] in override \"" + key + "\"";
                return false;
            }
            size_t index = std::stoul(digits);
            if (!target->is_array() || index >= target->size()) {
                error = "index " + std::to_string(index) + " is past the end of the list in override \"" +
                        key + "\"";
                return false;
            }
            target = &(*target)[index];
            pointer += "/" + std::to_string(index);
            i = end + 1;
        } else {
            error = "bad override key \"" + key + "\"";
            return false;
        }
    }
    *target = value;
    if (targetPointer) *targetPointer = pointer;
    return true;
}

}  // namespace engine

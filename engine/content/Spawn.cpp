/*
 * Makes object trees from templates and from existing trees. Spawn gets a dormant tree, poses it
 * and then attaches it to the runtime, which brings it to life. A template that ran no generators
 * keeps a prototype after its first build, and later spawns copy that instead of reading the JSON
 * again. Copying takes two passes: CopyTree makes the objects and components and maps old to new
 * in a CloneContext, then the registered fields are copied through that map.
 */
#include "engine/content/Spawn.h"

#include "engine/content/Template.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {
// A source component and its copy, held between the two passes; the type supplies the fields to
// copy.
struct ComponentPair {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

SceneObject* CopyTree(const SceneObject& src, CloneContext& ctx, std::vector<ComponentPair>& pairs);

// A copy of a dormant tree with every registered field, references inside it remapped.
SceneObject* CopyDormant(const SceneObject& source) {
    CloneContext ctx;
    std::vector<ComponentPair> pairs;
    SceneObject* copy = CopyTree(source, ctx, pairs);
    // Waits until the whole tree is made: a field may refer to an object later in the tree, which
    // can be mapped only once its copy exists.
    for (auto& p : pairs) {
        void* to = p.type->Self(p.to);
        const void* from = p.type->Self(const_cast<Component*>(p.from));
        p.type->ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.copy(from, to, ctx); });
    }
    return copy;
}

SceneObject* BuildDormant(const Template* tpl) {
    if (const SceneObject* prototype = tpl->Prototype()) return CopyDormant(*prototype);
    TreeBuilder builder;
    SceneObject* root = builder.BuildTree(tpl->Root(), tpl->File());
    builder.Finish();
    // A generator may give a different tree each time, so templates that use one are built anew
    // for each spawn. The prototype is a separate copy, because root goes to the caller and
    // changes once it is alive.
    if (root && !builder.RanGenerators())
        tpl->SetPrototype(std::shared_ptr<SceneObject>(CopyDormant(*root), [](SceneObject* o) { delete o; }));
    return root;
}
}  // namespace

SceneObject* Spawn(const Template* tpl, Transform* parent) {
    if (!tpl) {
        Log::Error("Spawn: no template");
        return nullptr;
    }
    SceneObject* root = BuildDormant(tpl);
    if (!root) return nullptr;
    Runtime::Current().Attach(root, parent);
    return root;
}

SceneObject* Spawn(const Template* tpl, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!tpl) {
        Log::Error("Spawn: no template");
        return nullptr;
    }
    SceneObject* root = BuildDormant(tpl);
    if (!root) return nullptr;
    // Placed before it comes to life, so OnCreate sees its final pose: attaching under an
    // active parent already runs OnCreate, so the pose is set relative to the parent first.
    if (parent) {
        // Turns the world pose into one local to the parent. If the parent is turned 90 degrees
        // and the wanted rotation is the same 90 degrees, the local rotation comes out as
        // identity.
        root->transform.SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                                    glm::inverse(parent->Rotation()) * rotation);
    } else {
        root->transform.SetLocalPositionAndRotation(position, rotation);
    }
    Runtime::Current().Attach(root, parent);
    return root;
}

namespace {
SceneObject* CopyTree(const SceneObject& src, CloneContext& ctx, std::vector<ComponentPair>& pairs) {
    auto* copy = new SceneObject(src.name);
    ctx.Map(&src, copy);
    copy->SetLayer(src.Layer());
    copy->SetActiveSelfSilently(src.ActiveSelf());
    copy->transform.SetLocalPositionAndRotation(src.transform.LocalPosition(), src.transform.LocalRotation());
    copy->transform.SetLocalScale(src.transform.LocalScale());
    for (auto& c : src.Components()) {
        const TypeInfo* type = TypeRegistry::Of(*c);
        // Without a factory the component cannot be made, so the copy goes on without it, and
        // references to it find no entry in the map.
        if (!type || !type->factory) {
            Log::Warning("Clone: component ", c->TypeName(), " on \"", src.name,
                         "\" is not registered; not copied");
            continue;
        }
        auto made = type->factory();
        // Ownership moves into the object on the next line; the raw pointer is kept for the map
        // and the second pass.
        auto* comp = static_cast<Component*>(made.release());
        copy->AddComponent(std::unique_ptr<Component>(comp));
        ctx.Map(c.get(), comp);
        pairs.push_back({c.get(), comp, type});
    }
    for (const Transform* child : src.transform.Children()) {
        SceneObject* childCopy = CopyTree(child->Owner(), ctx, pairs);
        childCopy->SetParentInternal(copy, false, -1);
    }
    return copy;
}
}  // namespace

SceneObject* Clone(const SceneObject& source, Transform* parent) {
    CloneContext ctx;
    std::vector<ComponentPair> pairs;
    SceneObject* copy = CopyTree(source, ctx, pairs);
    for (auto& p : pairs) {
        void* to = p.type->Self(p.to);
        const void* from = p.type->Self(const_cast<Component*>(p.from));
        p.type->ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.copy(from, to, ctx); });
    }
    // CopyTree carried over local values only, so the world pose is taken from the source here.
    Vec3 position = source.transform.Position();
    Quat rotation = source.transform.Rotation();
    if (parent) {
        // Posed before attaching, which brings it to life (as in Spawn).
        copy->transform.SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                                    glm::inverse(parent->Rotation()) * rotation);
        Runtime::Current().Attach(copy, parent);
    } else {
        copy->transform.SetLocalPositionAndRotation(position, rotation);
        // With no parent to scale it, the copy takes the source's world scale as its own: local
        // scale 2 under a parent scaled by 3 becomes 6. Under a parent it keeps the source's local
        // scale.
        copy->transform.SetLocalScale(source.transform.LossyScale());
        Runtime::Current().Attach(copy, nullptr, source.GetScene() ? source.GetScene() : nullptr);
    }
    return copy;
}

}  // namespace engine

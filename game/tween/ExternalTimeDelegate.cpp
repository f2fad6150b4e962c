/*
 * Yields a float on demand, from a stored callable or from a reflected component field, and
 * converts the field form to and from JSON. Read resolves the object, then the component, then the
 * field, and hands all three to BindField; each later call reads the field afresh through its
 * FieldInfo. Write and Copy start from the target component, so a callable, which has none, is
 * written as null and copied as a whole.
 */
#include "game/tween/ExternalTimeDelegate.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace game {

void ExternalTimeDelegate::BindField(engine::Component* target, const engine::TypeInfo* type,
                                     const engine::FieldInfo* field) {
    // IsSet and the call operator test fn_ first, so a callable left in place would hide the new
    // field binding.
    fn_ = nullptr;
    target_ = target;
    type_ = type;
    field_ = field;
}

void ExternalTimeDelegate::Clear() {
    fn_ = nullptr;
    target_.Reset();
    type_ = nullptr;
    field_ = nullptr;
}

bool ExternalTimeDelegate::IsSet() const {
    if (fn_) return true;
    return field_ && type_ && target_.Get();
}

float ExternalTimeDelegate::operator()() const {
    if (fn_) return fn_();
    engine::Component* target = target_.Get();
    if (!target || !type_ || !field_) return 0.0f;
    // The field's JSON writer doubles as its getter, so one path serves each numeric type: a field
    // holding 2 gives 2.0f, while one written as a string or a boolean gives 0.
    const engine::Json v = field_->write(type_->Self(target), engine::WriteContext{});
    return v.is_number() ? v.get<float>() : 0.0f;
}

}  // namespace game

namespace engine {

bool Codec<game::ExternalTimeDelegate>::Read(const Json& v, game::ExternalTimeDelegate& out,
                                             ReadContext& ctx) {
    // Null drops an earlier binding, whereas the error paths below return false and leave `out` as
    // it was.
    if (v.is_null()) {
        out.Clear();
        return true;
    }
    if (!v.is_object() || !v.contains("component") || !v["component"].is_string() || !v.contains("field") ||
        !v["field"].is_string()) {
        ctx.Error("expected a binding {\"ref\", \"component\", \"field\"} or null, got " +
                  codec::Describe(v));
        return false;
    }
    std::string typeName;
    SceneObject* object = codec::ReadObjectRef(v, ctx, &typeName);
    if (!object) return false;
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    Component* c =
        wanted ? codec::FindComponent(*object, typeName, wanted, [](Component*) { return false; }) : nullptr;
    if (!c) {
        PathScope scope(ctx, "component");
        ctx.Error("object \"" + v["ref"].get<std::string>() + "\" has no " + typeName + " component");
        return false;
    }
    // The type comes from the component that was found, not from `wanted`, and is stored together
    // with the field, so the call operator casts with the same type the field was looked up on.
    const TypeInfo* type = TypeRegistry::Of(*c);
    const std::string fieldName = v["field"].get<std::string>();
    const FieldInfo* field = type ? type->FindField(fieldName) : nullptr;
    if (!field) {
        PathScope scope(ctx, "field");
        ctx.Error(typeName + " has no field \"" + fieldName + "\"");
        return false;
    }
    out.BindField(c, type, field);
    return true;
}

Json Codec<game::ExternalTimeDelegate>::Write(const game::ExternalTimeDelegate& v, const WriteContext& ctx) {
    // Code-bound functions have no content form.
    Component* target = v.Target();
    // A field binding whose component has been freed ends here too and is written as null.
    if (!target || !v.TargetType() || !v.TargetField()) return nullptr;
    Json out = codec::WriteObjectRef(&target->Owner(), v.TargetType()->name, ctx);
    out["field"] = v.TargetField()->name;
    return out;
}

void Codec<game::ExternalTimeDelegate>::Copy(const game::ExternalTimeDelegate& from,
                                             game::ExternalTimeDelegate& to, const CloneContext& ctx) {
    Component* target = from.Target();
    if (!target) {
        to = from;  // unset, or bound in code
        return;
    }
    // If the target was cloned as well, the copy reads its own clone's field; a target that Remap
    // does not map to a component stays shared with the source.
    auto* copy = dynamic_cast<Component*>(ctx.Remap(target));
    to.BindField(copy ? copy : target, from.TargetType(), from.TargetField());
}

}  // namespace engine

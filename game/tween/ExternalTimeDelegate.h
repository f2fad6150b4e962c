#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/CodecFwd.h"

namespace engine {
class TypeInfo;
struct FieldInfo;
}  // namespace engine

namespace game {

// A function with no arguments that returns a tween duration in seconds, asked at the moment
// a tween is requested. Code binds any callable; designers bind a float field or property of a
// component in the tree: {"ref": "Path/To/Object", "component": "Type", "field": "name"}
// (null for none). A binding whose component is gone counts as unset.
class ExternalTimeDelegate {
public:
    ExternalTimeDelegate() = default;
    ExternalTimeDelegate(std::function<float()> fn) : fn_(std::move(fn)) {}

    // Reads `field` (a float field or property of `type`) from `target` on every call.
    void BindField(engine::Component* target, const engine::TypeInfo* type, const engine::FieldInfo* field);
    void Clear();

    bool IsSet() const;
    explicit operator bool() const { return IsSet(); }
    // The seconds; 0 when unset or when the bound field does not hold a number.
    float operator()() const;

    engine::Component* Target() const { return target_.Get(); }
    const engine::TypeInfo* TargetType() const { return type_; }
    const engine::FieldInfo* TargetField() const { return field_; }

private:
    std::function<float()> fn_;
    engine::Ref<engine::Component> target_;
    const engine::TypeInfo* type_ = nullptr;
    const engine::FieldInfo* field_ = nullptr;
};

}  // namespace game

namespace engine {
template <>
struct Codec<game::ExternalTimeDelegate> {
    static bool Read(const Json& v, game::ExternalTimeDelegate& out, ReadContext& ctx);
    static Json Write(const game::ExternalTimeDelegate& v, const WriteContext& ctx);
    static void Copy(const game::ExternalTimeDelegate& from, game::ExternalTimeDelegate& to,
                     const CloneContext& ctx);
};
}  // namespace engine

#include "game/tween/Tweenable.h"

#include <string>
#include <typeindex>

#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Ease.h"

namespace game {

RUBBLE_TYPE(Tweenable, "Tweenable", engine::Component) {
    // Designers write eases by name ("OutCubic") or by number; the names come from the tween
    // library itself so the two lists can never drift apart.
    if (!engine::TypeRegistry::FindEnum(typeid(engine::EaseKind))) {
        engine::EnumInfo info;
        info.name = "EaseKind";
        for (int i = 0; i < engine::Ease::KIND_COUNT; ++i)
            info.values.emplace_back(std::string(engine::Ease::Name(static_cast<engine::EaseKind>(i))), i);
        engine::TypeRegistry::AddEnum(typeid(engine::EaseKind), std::move(info));
    }
    RUBBLE_ENUM(Tweenable::StartStateType, "Tweenable.StartStateType",
                {{"None", Tweenable::StartStateType::None},
                 {"In", Tweenable::StartStateType::In},
                 {"Out", Tweenable::StartStateType::Out}});
    type.Method("In", &Tweenable::In);
    type.Method("Out", &Tweenable::Out);
    type.Method("ForceIn", &Tweenable::ForceIn);
    type.Method("ForceOut", &Tweenable::ForceOut);
    type.Method("SetState", &Tweenable::SetState);
}

}  // namespace game

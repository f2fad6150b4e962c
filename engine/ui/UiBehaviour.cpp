#include "engine/ui/UiBehaviour.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiBehaviour* UiBehaviour::AsUi(Component* c) {
    if (!c) return nullptr;
    // Keyed by the dynamic type's identity, looked up and never iterated; a small direct-mapped
    // table in front of it answers the common types without hashing.
    struct Slot {
        const std::type_info* type = nullptr;
        bool ui = false;
    };
    static Slot recent[64];
    static std::unordered_map<const std::type_info*, bool> isUi;
    const std::type_info* type = &typeid(*c);
    Slot& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) {
        auto it = isUi.find(type);
        if (it == isUi.end()) it = isUi.emplace(type, dynamic_cast<UiBehaviour*>(c) != nullptr).first;
        slot = {type, it->second};
    }
    return slot.ui ? static_cast<UiBehaviour*>(c) : nullptr;
}

RectTransform* UiBehaviour::FindRect(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (UiBehaviour* ub = AsUi(c.get()); ub && ub->UiKind() == Kind::Rect)
            return static_cast<RectTransform*>(ub);
    return nullptr;
}

RectTransform* UiBehaviour::GetRectTransform() const {
    if (RectTransform* r = rect_.Get()) return r;
    RectTransform* r = FindRect(Owner());
    rect_ = r;
    return r;
}

void UiBehaviour::OnCreate() {
    // A widget without a rectangle has no place on the canvas; give it the default one.
    if (!GetRectTransform()) rect_ = Owner().AddComponent<RectTransform>();
}

RUBBLE_TYPE(UiBehaviour, "UiBehaviour", engine::Component) {}

}  // namespace engine

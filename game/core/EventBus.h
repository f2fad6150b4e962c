#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace game {

// The process-wide publish/subscribe channel between components, keyed by the names of
// Events. Each name has an ordered list of listeners and one data slot.
//
// Listeners are tied to the component that registered them and are never removed by their
// owners: when the owner has been destroyed (a scene was replaced), Emit skips the listener
// silently. Delivery is synchronous and in registration order. The bus outlives every scene;
// nothing here depends on hash order.
class EventBus {
public:
    using Callback = std::function<void()>;
    // What a data slot can hold: nothing, a data asset (VehicleData, UpgradeData, MapData), a
    // switch's bool, a selector's string or the joystick's direction.
    using Payload = std::variant<std::monostate, engine::DataAsset*, bool, std::string, engine::Vec2>;

    // Appends a listener for the name; the same callback added twice runs twice. A listener
    // without an owner could never be told apart from a dead one, so it is refused (error line).
    static void Listen(std::string_view name, engine::Ref<engine::Component> owner, Callback callback);
    // Runs every listener of the name whose owner still exists, in registration order, before
    // returning. The data slot keeps its value. Listeners added during the emit run from the
    // next emit on.
    static void Emit(std::string_view name);

    // Replaces the value in the name's data slot.
    static void SetPayload(std::string_view name, const Payload& value);
    static void SetPayload(std::string_view name, engine::DataAsset* asset);
    static void SetPayload(std::string_view name, std::nullptr_t) {
        SetPayload(name, static_cast<engine::DataAsset*>(nullptr));
    }
    static void SetPayload(std::string_view name, bool value) { SetPayload(name, Payload(value)); }
    static void SetPayload(std::string_view name, std::string value) {
        SetPayload(name, Payload(std::move(value)));
    }
    static void SetPayload(std::string_view name, const char* value) {
        SetPayload(name, Payload(std::string(value)));
    }
    static void SetPayload(std::string_view name, engine::Vec2 value) { SetPayload(name, Payload(value)); }

    // The slot's value; std::monostate when it was never set. A data asset that has since
    // been freed reads as a null asset.
    static Payload GetPayload(std::string_view name);
    // The bool in the slot; false when it was never set or holds something else.
    static bool GetPayloadBool(std::string_view name);
    // The string in the slot; empty when it was never set or holds something else.
    static std::string GetPayloadString(std::string_view name);
    // The data asset in the slot when it is a T; null otherwise.
    template <class T>
    static T* GetPayloadAsset(std::string_view name) {
        Payload p = GetPayload(name);
        auto* asset = std::get_if<engine::DataAsset*>(&p);
        return asset ? dynamic_cast<T*>(*asset) : nullptr;
    }

    // Entries in the name's list, dead owners included until they are pruned (diagnostics).
    static size_t ListenerCount(std::string_view name);
    // Empty lists and slots, as at application start (tests). Not from inside a listener.
    static void Reset();
};

}  // namespace game

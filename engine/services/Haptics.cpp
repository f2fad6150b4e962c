#include "engine/services/Haptics.h"

namespace engine {

void Haptics::Play(Kind kind) {
    requests.push_back(kind);
    if (kind == Kind::None || !rumbleAllowed || !rumbleHook) return;
    rumbleHook(RumbleOf(kind));
}

const std::vector<Haptics::Kind>& Haptics::Requests() {
    return requests;
}

void Haptics::ClearRequests() {
    requests.clear();
}

void Haptics::SetRumbleHook(RumbleHook hook) {
    rumbleHook = std::move(hook);
}

void Haptics::SetGamepadRumbleAllowed(bool allowed) {
    rumbleAllowed = allowed;
}

bool Haptics::GamepadRumbleAllowed() {
    return rumbleAllowed;
}

Haptics::Rumble Haptics::RumbleOf(Kind kind) {
    // Notifications are two-motor buzzes; impacts grow from a tap to a thump.
    switch (kind) {
        case Kind::Selection:
            return {0.0f, 0.25f, 20};
        case Kind::Success:
            return {0.3f, 0.5f, 80};
        case Kind::Warning:
            return {0.4f, 0.6f, 120};
        case Kind::Failure:
            return {0.6f, 0.8f, 160};
        case Kind::LightImpact:
            return {0.1f, 0.35f, 30};
        case Kind::MediumImpact:
            return {0.35f, 0.5f, 40};
        case Kind::HeavyImpact:
            return {0.7f, 0.6f, 60};
        case Kind::RigidImpact:
            return {0.2f, 0.9f, 25};
        case Kind::SoftImpact:
            return {0.45f, 0.15f, 70};
        case Kind::None:
            break;
    }
    return {};
}

const char* Haptics::KindName(Kind kind) {
    switch (kind) {
        case Kind::Selection:
            return "Selection";
        case Kind::Success:
            return "Success";
        case Kind::Warning:
            return "Warning";
        case Kind::Failure:
            return "Failure";
        case Kind::LightImpact:
            return "LightImpact";
        case Kind::MediumImpact:
            return "MediumImpact";
        case Kind::HeavyImpact:
            return "HeavyImpact";
        case Kind::RigidImpact:
            return "RigidImpact";
        case Kind::SoftImpact:
            return "SoftImpact";
        case Kind::None:
            return "None";
    }
    return "Unknown";
}

void Haptics::Reset() {
    requests.clear();
    rumbleHook = nullptr;
    rumbleAllowed = false;
}

}  // namespace engine

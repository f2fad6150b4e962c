/*
 * Turns a requested pulse into a rumble on whichever backend is installed and keeps a log of the
 * requests. Play appends to the log before it checks anything, so the log also shows pulses that
 * no motor played; it then looks up the strengths with RumbleOf and hands them to the backend. Log
 * and backend are class-wide, and the log grows until ClearRequests or Reset empties it.
 */
#include "engine/services/Haptics.h"

namespace engine {

void Haptics::Play(Kind kind) {
    requests.push_back(kind);
    if (kind == Kind::None || !backend || !backend->Connected()) return;
    const Rumble r = RumbleOf(kind);
    backend->Rumble(r.lowFrequency, r.highFrequency, r.durationMs);
}

const std::vector<Haptics::Kind>& Haptics::Requests() {
    return requests;
}

void Haptics::ClearRequests() {
    requests.clear();
}

// The class owns the backend and destroys the previous one on replacement. The returned raw
// pointer, like the one from Backend, is valid only until the next InstallBackend,
// UninstallBackend or Reset.
HapticsBackend* Haptics::InstallBackend(std::unique_ptr<HapticsBackend> b) {
    backend = std::move(b);
    return backend.get();
}

void Haptics::UninstallBackend() {
    backend.reset();
}

HapticsBackend* Haptics::Backend() {
    return backend.get();
}

Haptics::Rumble Haptics::RumbleOf(Kind kind) {
    // Notifications are two-motor buzzes; impacts grow from a tap to a thump. Nothing is
    // shorter than 40 ms: a gamepad's motors need that long to be felt at all.
    switch (kind) {
        case Kind::Selection:
            return {0.0f, 0.3f, 40};
        case Kind::Success:
            return {0.3f, 0.5f, 80};
        case Kind::Warning:
            return {0.4f, 0.6f, 120};
        case Kind::Failure:
            return {0.6f, 0.8f, 160};
        case Kind::LightImpact:
            return {0.1f, 0.4f, 40};
        case Kind::MediumImpact:
            return {0.35f, 0.5f, 55};
        case Kind::HeavyImpact:
            return {0.7f, 0.6f, 60};
        case Kind::RigidImpact:
            return {0.2f, 0.9f, 40};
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
    // Reached only by a value cast from a number outside the enum, since each enumerator returns
    // above.
    return "Unknown";
}

void Haptics::Reset() {
    requests.clear();
    backend.reset();
}

}  // namespace engine

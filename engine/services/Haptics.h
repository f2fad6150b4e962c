#pragma once

#include <memory>
#include <vector>

#include "engine/services/HapticsBackend.h"

namespace engine {

// The device's haptics: every requested pulse is recorded in order, and each real kind becomes
// a rumble of its own strength and length on the installed backend (on a desktop, the
// connected gamepad). Nothing rumbles for None, without a backend or while it has nothing
// connected. Whether pulses are wanted at all (the player's option) is decided by the caller.
class Haptics {
public:
    enum class Kind {
        Selection = 0,
        Success = 1,
        Warning = 2,
        Failure = 3,
        LightImpact = 4,
        MediumImpact = 5,
        HeavyImpact = 6,
        RigidImpact = 7,
        SoftImpact = 8,
        None = 9,
    };

    // A rumble for one pulse: motor strengths 0..1 and its length.
    struct Rumble {
        float lowFrequency = 0.0f;
        float highFrequency = 0.0f;
        int durationMs = 0;
    };

    // Records the request and rumbles; None is recorded too but never rumbles.
    static void Play(Kind kind);

    static const std::vector<Kind>& Requests();
    static void ClearRequests();

    // Replaces the backend (null: none); returns the one installed.
    static HapticsBackend* InstallBackend(std::unique_ptr<HapticsBackend> backend);
    static void UninstallBackend();
    static HapticsBackend* Backend();
    // The rumble a kind maps to (zero for None).
    static Rumble RumbleOf(Kind kind);

    static const char* KindName(Kind kind);

    // No requests, no backend (tests).
    static void Reset();

private:
    static inline std::vector<Kind> requests;
    static inline std::unique_ptr<HapticsBackend> backend;
};

}  // namespace engine

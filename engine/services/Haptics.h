#pragma once

#include <functional>
#include <vector>

namespace engine {

// Stand-in for the device's haptics: every requested pulse is recorded in order. A desktop has
// no vibration motor; a gamepad's rumble can take its place through the rumble hook, but only
// when the app allows it (off by default).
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
    using RumbleHook = std::function<void(const Rumble&)>;

    // Records the request; None is recorded too but never rumbles.
    static void Play(Kind kind);

    static const std::vector<Kind>& Requests();
    static void ClearRequests();

    static void SetRumbleHook(RumbleHook hook);
    static void SetGamepadRumbleAllowed(bool allowed);
    static bool GamepadRumbleAllowed();
    // The rumble a kind maps to (zero for None).
    static Rumble RumbleOf(Kind kind);

    static const char* KindName(Kind kind);

    // No requests, no hook, rumble off (tests).
    static void Reset();

private:
    static inline std::vector<Kind> requests;
    static inline RumbleHook rumbleHook;
    static inline bool rumbleAllowed = false;
};

}  // namespace engine

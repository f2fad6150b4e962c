#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Stand-in for the social platform's SDK. Nothing leaves the machine: initialisation succeeds
// at once (the completion callback runs inside Init), unless failure is asked for with
// SetFailInit(true) or the environment variable RUBBLE_SOCIAL_FAIL=1, in which case the
// callback still runs and IsInitialized() stays false. Every call is recorded for tests.
class SocialService {
public:
    static constexpr const char* FAIL_ENV = "RUBBLE_SOCIAL_FAIL";

    static bool IsInitialized();
    // `onHide` is told whether the game is shown whenever the platform covers or uncovers it.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide);
    static void ActivateApp();

    static void SetFailInit(bool fail);
    // True when set, or when RUBBLE_SOCIAL_FAIL is "1".
    static bool FailInit();

    // Plays the platform covering (false) or uncovering (true) the game through the hide callback.
    static void SimulateHide(bool isGameShown);

    // Names of the calls made, in order: "Init", "ActivateApp", "Hide".
    static const std::vector<std::string>& Calls();
    static int ActivateCount();

    // Uninitialised, no callbacks, no recorded calls, failure off (tests).
    static void Reset();

private:
    static inline bool initialized = false;
    static inline bool failInit = false;
    static inline std::function<void(bool)> hideCallback;
    static inline std::vector<std::string> calls;
};

}  // namespace engine

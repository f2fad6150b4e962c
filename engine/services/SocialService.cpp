/*
 * Works on one process-wide set of static state: Init, ActivateApp and SimulateHide note their
 * name before acting, so refused or early calls are counted too. Init has to come before
 * SimulateHide, since it installs the callback the hide goes through.
 */
#include "engine/services/SocialService.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool SocialService::IsInitialized() {
    return initialized;
}

void SocialService::Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHide) {
    calls.push_back("Init");
    hideCallback = std::move(onHide);
    // Once true, the flag survives a later Init with failure requested; Reset is what clears it.
    if (!initialized && !FailInit()) initialized = true;
    if (!initialized) Log::Info("social service: initialisation refused (failure requested)");
    // Comes last so the callback can ask IsInitialized() how it went.
    if (onInitComplete) onInitComplete();
}

void SocialService::ActivateApp() {
    calls.push_back("ActivateApp");
    if (!initialized) Log::Warning("social service: ActivateApp before initialisation");
}

void SocialService::SetFailInit(bool fail) {
    failInit = fail;
}

bool SocialService::FailInit() {
    const char* env = std::getenv(FAIL_ENV);
    return failInit || (env && std::strcmp(env, "1") == 0);
}

void SocialService::SimulateHide(bool isGameShown) {
    calls.push_back("Hide");
    if (hideCallback) hideCallback(isGameShown);
}

const std::vector<std::string>& SocialService::Calls() {
    return calls;
}

int SocialService::ActivateCount() {
    return static_cast<int>(std::count(calls.begin(), calls.end(), "ActivateApp"));
}

void SocialService::Reset() {
    initialized = false;
    failInit = false;
    hideCallback = nullptr;
    calls.clear();
}

}  // namespace engine

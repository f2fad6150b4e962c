#include "engine/app/SdlGamepadRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/app/SdlInput.h"

namespace engine {

bool SdlGamepadRumble::Connected() const {
    SDL_GameController* c = input_.ActiveController();
    return c && SDL_GameControllerHasRumble(c) == SDL_TRUE;
}

void SdlGamepadRumble::Rumble(float lowFrequency, float highFrequency, int durationMs) {
    SDL_GameController* c = input_.ActiveController();
    if (!c || durationMs <= 0) return;
    // A new rumble replaces the one still running, as a new pulse would on a phone.
    SDL_GameControllerRumble(c, MotorValue(lowFrequency), MotorValue(highFrequency),
                             static_cast<Uint32>(durationMs));
}

unsigned short SdlGamepadRumble::MotorValue(float strength) {
    return static_cast<unsigned short>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 65535.0f));
}

}  // namespace engine

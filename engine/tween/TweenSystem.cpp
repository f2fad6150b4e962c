// Plugs the default tween manager into the frame loop, after the scheduled calls.
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
const bool registered =
    (Runtime::RegisterSystem(Runtime::Phase::Tweens, 0, "tweens",
                             [](Runtime&) { TweenManager::Default().Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }),
     Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "tweens", [](Runtime&) { TweenManager::Default().KillAll(); }),
     true);
}  // namespace
}  // namespace engine

// Plugs the default tween manager into the frame loop, after the scheduled calls.
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

void RegisterTweenTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::RegisterSystem(Runtime::Phase::AfterFrame, 0, "tweens", [](Runtime&) {
        TweenManager::Default().Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "tweens",
                            [](Runtime&) { TweenManager::Default().KillAll(); });
}

}  // namespace engine

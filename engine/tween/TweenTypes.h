#pragma once

namespace engine {

// The tween room's registration: the default tween manager runs after the frame's scheduled calls.
void RegisterTweenTypes();

}  // namespace engine

#pragma once

namespace engine {

// Registers the scene room's classes for content and plugs its systems into the frame,
// after the rooms it builds on. Called once by the app (and by the room's tests); later calls
// do nothing.
void RegisterSceneTypes();

}  // namespace engine

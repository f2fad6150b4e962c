#pragma once

namespace engine {

// Registers the physics room's classes for content and plugs its systems into the frame,
// after the rooms it builds on. Called once by the app (and by the room's tests); later calls
// do nothing.
void RegisterPhysicsTypes();

}  // namespace engine

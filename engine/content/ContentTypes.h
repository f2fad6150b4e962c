#pragma once

namespace engine {

// Registers the content room's classes for content and plugs its systems into the frame,
// after the rooms it builds on. Called once by the app (and by the room's tests); later calls
// do nothing.
void RegisterContentTypes();

}  // namespace engine

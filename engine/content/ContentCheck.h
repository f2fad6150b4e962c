#pragma once

#include <functional>

namespace engine {

// Loads every data asset, template, built-in resource and scene under the content folder
// and reports each problem as an error line. Returns the number of problems.
int CheckAllContent();

// Adds a check run by CheckAllContent after the project settings are read, for content that
// a room above this one reads lazily (the render room's quality levels). It reports through
// a ReadContext, so its problems are counted.
void RegisterContentCheck(std::function<void()> check);

}  // namespace engine

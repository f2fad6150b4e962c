#pragma once

namespace engine {

// Loads every data asset, template, built-in resource and scene under the content folder
// and reports each problem as an error line. Returns the number of problems.
int CheckAllContent();

}  // namespace engine

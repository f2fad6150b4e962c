#pragma once

#include <string>

namespace engine {

// Rewrites a content JSON file in the house layout (WriteContentJson), keeping its keys in
// the order they were written. A file that does not parse, or that holds comments (which the
// rewrite would lose), is left as it is with an error line. `changed` (optional) tells whether
// the file was rewritten. False on error.
bool FormatContentFile(const std::string& file, bool* changed = nullptr);

}  // namespace engine

#pragma once

#include <string>

namespace game {

// How the screens write what they show.
class UIFormat {
public:
    // ASCII letters in upper case; other UTF-8 bytes are left as they are.
    static std::string Upper(const std::string& text);
    // A share 0..1 as a whole percentage, halves to the even neighbour (0.625 -> 62).
    static int Percent(float share);
};

}  // namespace game

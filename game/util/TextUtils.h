#pragma once

#include <cstdint>
#include <string>

namespace game {

// Numbers as the short texts shown on screen, and translated texts.
class TextUtils {
public:
    // In full with thousands grouped by commas: 1234567 -> "1,234,567", -1234 -> "-1,234".
    static std::string Comma(int32_t num);
    // Abbreviated with K, M, B or T and one decimal ("1.5K", "2.5M"); up to 999 (and every
    // negative number) in plain digits. The decimal is rounded to nearest, so 999,999 gives
    // "1000.0K", not "1.0M".
    static std::string Parse(int64_t num);
    // Minutes and seconds: 75 -> "1:15", 5 -> "0:05", 3600 -> "60:00".
    static std::string SecToTime(int32_t seconds);
    // The key's text in the current language.
    static std::string Loc(const std::string& key);
    // Loc in upper case.
    static std::string LocUpper(const std::string& key);
};

}  // namespace game

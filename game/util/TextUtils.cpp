#include "game/util/TextUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/services/Localization.h"

namespace game {

namespace {

// A whole number with at least `digits` digits and its sign in front: -5 -> "-05".
std::string Padded(int32_t value, int digits) {
    const int64_t v = value;
    const std::string number = std::to_string(v < 0 ? -v : v);
    const size_t width = digits > 0 ? static_cast<size_t>(digits) : 0;
    std::string text = v < 0 ? std::string("-") : std::string();
    for (size_t n = number.size(); n < width; ++n) text.push_back('0');
    return text + number;
}

// One decimal, halves away from zero (1.25 -> "1.3"). The float's value is exact in double and
// so is ten times it, so this is a single rounding of the true value.
std::string OneDecimal(float value) {
    const double tenths = std::round(static_cast<double>(value) * 10.0);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10.0);
    return buffer;
}

}  // namespace

std::string TextUtils::Comma(int32_t num) {
    const int64_t v = num;
    const std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (v < 0) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string TextUtils::Parse(int64_t num) {
    const float x = static_cast<float>(num);
    if (num <= 999) return std::to_string(num);
    if (num <= 999'999) return OneDecimal(x / 1e3f) + "K";
    if (num <= 999'999'999) return OneDecimal(x / 1e6f) + "M";
    if (num <= 999'999'999'999) return OneDecimal(x / 1e9f) + "B";
    if (num < std::numeric_limits<int64_t>::max()) return OneDecimal(x / 1e12f) + "T";
    return std::to_string(num);
}

std::string TextUtils::SecToTime(int32_t seconds) {
    // Integer division and remainder truncate toward zero, so a negative time reads "-1:-15".
    return Padded(seconds / 60, 1) + ":" + Padded(seconds % 60, 2);
}

std::string TextUtils::Loc(const std::string& key) {
    return engine::Localization::Translate(key, true, 0, true, false);
}

std::string TextUtils::LocUpper(const std::string& key) {
    std::string text = Loc(key);
    // ASCII only: bytes of other UTF-8 characters are left as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace game

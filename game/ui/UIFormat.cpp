#include "game/ui/UIFormat.h"

#include <cfenv>
#include <cmath>

namespace game {

std::string UIFormat::Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

int UIFormat::Percent(float share) {
    // In double, so the float's own value is what rounds: 0.005f is a hair below a half.
    const double percent = static_cast<double>(share) * 100.0;
    if (!std::isfinite(percent)) return 0;
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(percent);
    std::fesetround(saved);
    return static_cast<int>(rounded);
}

}  // namespace game

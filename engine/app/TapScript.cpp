/*
 * Plays scripted taps into Input as pointer presses and releases. Parse turns the text entries
 * into taps, and Apply, called with the current time, moves each one from waiting to pressed to
 * released.
 */
#include "engine/app/TapScript.h"

#include <charconv>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// The whole text must be a number within lo to hi: "0.5x" fails because parsing stops early, and
// NaN fails both comparisons.
bool ReadNumber(const std::string& text, double& out, double lo, double hi) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

}  // namespace

bool TapScript::Parse(const std::vector<std::string>& entries, std::string& error) {
    std::vector<Tap> parsed;
    for (const std::string& entry : entries) {
        const size_t comma = entry.find(',');
        const size_t at = entry.find('@');
        double x = 0, y = 0, t = 0;
        // In "0.5,0.9@3" the comma is at 3 and the @ at 7, giving "0.5", "0.9" and "3".
        const bool ok = comma != std::string::npos && at != std::string::npos && comma < at &&
                        ReadNumber(entry.substr(0, comma), x, 0, 1) &&
                        ReadNumber(entry.substr(comma + 1, at - comma - 1), y, 0, 1) &&
                        ReadNumber(entry.substr(at + 1), t, 0, 1e9);
        if (!ok) {
            error = "--tap \"" + entry + "\": expected X,Y@SECONDS with X and Y from 0 to 1";
            return false;
        }
        Tap tap;
        tap.at = Vec2(static_cast<float>(x), static_cast<float>(y));
        tap.time = t;
        parsed.push_back(tap);
    }
    // Reached only when every entry was good, so a failed Parse keeps the earlier taps.
    taps_ = std::move(parsed);
    return true;
}

void TapScript::Apply(double seconds) {
    for (Tap& tap : taps_) {
        // Screen points run from the bottom-left corner, y up.
        const Vec2 point(tap.at.x * static_cast<float>(Screen::Width()),
                         (1.0f - tap.at.y) * static_cast<float>(Screen::Height()));
        // Tested before the press, so a tap's down and up fall in separate calls.
        if (tap.pressed && !tap.released) {
            Input::PointerUp(point);
            tap.released = true;
        } else if (!tap.pressed && seconds + 1e-9 >= tap.time) {
            Input::PointerDown(point);
            tap.pressed = true;
        }
    }
}

}  // namespace engine

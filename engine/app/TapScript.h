#pragma once

#include <string>
#include <vector>

#include "engine/core/Mathf.h"

namespace engine {

// Taps given on the command line (--tap), for automatic play and screenshots of the screens:
// "X,Y@T" presses the pointer at T seconds of simulated time and lets go a frame later, at X,Y
// as shares of the window from its top-left corner ("0.5,0.9@3" taps near the bottom middle
// three seconds in), so a script works at any window size.
class TapScript {
public:
    struct Tap {
        Vec2 at{0};  // shares of the window, from the top-left
        double time = 0;
        bool pressed = false;
        bool released = false;
    };

    // Replaces the taps; false, with the first bad entry in `error`, when one cannot be read.
    bool Parse(const std::vector<std::string>& entries, std::string& error);
    // Presses the taps whose time has come and releases those pressed on the call before.
    void Apply(double seconds);
    const std::vector<Tap>& Taps() const { return taps_; }

private:
    std::vector<Tap> taps_;
};

}  // namespace engine

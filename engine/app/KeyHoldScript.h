#pragma once

#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// Keys held down by the command line (--hold), for automatic play and screenshots of a scene
// in motion: "W" holds W for the whole run, "W@1.5" from 1.5 s of simulated time on,
// "W@1.5-3" from 1.5 s until 3 s. Key names are Input's ("W", "UpArrow", "Space").
class KeyHoldScript {
public:
    struct Hold {
        Input::Key key = Input::Key::None;
        double from = 0;
        double to = -1;  // -1: to the end of the run
        bool down = false;
    };

    // Replaces the holds; false, with the first bad entry in `error`, when one cannot be read.
    bool Parse(const std::vector<std::string>& entries, std::string& error);
    // Presses and releases the keys whose holds start or end by `seconds` of simulated time.
    // Only changes are written, so a real keyboard can still be used alongside.
    void Apply(double seconds);
    const std::vector<Hold>& Holds() const { return holds_; }

private:
    std::vector<Hold> holds_;
};

}  // namespace engine

#pragma once

#include "engine/core/Component.h"

namespace game {

// Base of the tween components that callers drive without knowing which property they move
// (pages, HUD items and screens flip them in and out through these operations). The other
// tween components offer the same operations under the same names, called directly.
class Tweenable : public engine::Component {
public:
    static void RegisterType();
    // What a component applies before its first frame.
    enum class StartStateType {
        None = 0,  // leave the stored state and the current value alone
        In = 1,    // state true, the in value at once
        Out = 2,   // state false, the out value at once
    };

    // true = in.
    virtual bool State() const = 0;
    // Starts the tween towards the in (true) or out value.
    virtual void SetState(bool value) = 0;
    // Plays the in animation from the out value, unless already in.
    virtual void In() = 0;
    // Plays the out animation from the in value, unless already out.
    virtual void Out() = 0;
    // Replay even when already in / out.
    virtual void ForceIn() = 0;
    virtual void ForceOut() = 0;
};

}  // namespace game

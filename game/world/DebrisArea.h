#pragma once

#include "engine/core/Component.h"

namespace game {

// The parent of every piece of loose debris (the game's "Debris Area"). Keeps their number
// down: once there are more than 50 it starts fading out random pieces, faster the more there
// are.
class DebrisArea : public engine::Component {
public:
    static void RegisterType();
    static constexpr float TICK_50 = 0.1f;
    static constexpr float TICK_75 = 0.06f;
    static constexpr float TICK_100 = 0.03f;
    // Pieces allowed before fading starts.
    static constexpr int MAX_DEBRIS = 50;

    // Pieces of debris: the area's children.
    int DebrisCount() const;
    // The present fade-out interval.
    float Tick() const { return tick; }

    void OnFrame() override;

private:
    float tickTimer = 0;
    float tick = TICK_50;
};

}  // namespace game

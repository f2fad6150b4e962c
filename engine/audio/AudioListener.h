#pragma once

#include "engine/core/Component.h"

namespace engine {

// The ears of the game: put one on the main camera's object. Its world pose is handed to
// the backend every frame, so positional sources are attenuated and panned from there.
// With several enabled the first one enabled is heard (and a warning says so).
class AudioListener : public Component {
public:
    static void RegisterType();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

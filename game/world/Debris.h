#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace game {

// A piece of loose debris on its way out: shrinks to nothing in one second, then goes.
// The debris area attaches it.
class Debris : public engine::Component {
public:
    static void RegisterType();
    static constexpr float TIME = 1.0f;

    float Timer() const { return timer; }
    engine::Vec3 OriginScale() const { return originScale; }

    void OnStart() override;
    void OnFrame() override;

private:
    float timer = 0;
    engine::Vec3 originScale{1};
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace engine {
class Template;
}

namespace game {

// The game screen's area for damage numbers. Every number is a new instance of the template
// (they are never reused); the template fades and removes itself.
class UIDamageNumArea : public engine::Component {
public:
    static void RegisterType();

    // Carries a UIDamageNum.
    const engine::Template* damageNumPrefab = nullptr;

    // Shows the damage as it is.
    void Add(int damage, const engine::Vec3& worldPosition, bool critical);
    // Shows the damage changed by a random amount of up to jitter / 2 of itself either way,
    // rounded to the nearest whole number (halves to even).
    void Add(int damage, float jitter, const engine::Vec3& worldPosition, bool critical);
    // The amount the jittered Add adds for a draw r in 0..1.
    static int JitterOffset(int damage, float jitter, float r);
};

}  // namespace game

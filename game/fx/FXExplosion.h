#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"

namespace game {

// Pushes every rigid body in a sphere away from its centre, the nearer the harder, with an
// upward lift, and shakes the camera through an ImpulseSource on the same object.
class FXExplosion : public engine::Component {
public:
    static void RegisterType();

    engine::LayerMask layerMask = engine::LayerMask::All();
    bool explodeOnStart = false;
    // The centre, in the object's local space.
    engine::Vec3 offset{0};
    // Sphere radius, also where the force has fallen to nothing.
    float radius = 5;
    // Force drawn per push, before the fall-off with distance.
    engine::Vec2 forceRange{500, 1000};
    // Upward lift of the push.
    float upward = 1;

    // Every collider in the sphere with a rigid body pushes its body once (a body with two
    // colliders in reach is pushed twice, with a new draw each time); then the camera shakes.
    void Explode();
    // Pushes given so far.
    int PushCount() const { return pushCount; }

    void OnStart() override;

private:
    int pushCount = 0;
};

}  // namespace game

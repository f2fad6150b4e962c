#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"

namespace engine {

// Shakes the camera: each GenerateImpulse starts one impulse in the ImpulseManager that
// the CameraBrain adds to its pose until the impulse has run for `duration` seconds.
// The shake moves along the impulse's velocity (its direction and strength) at about
// `frequency` swings per second, and fades by `decay`.
class ImpulseSource : public Component {
public:
    static void RegisterType();
    // How the strength falls from the start of an impulse to nothing at its end.
    enum class DecayShape {
        Constant = 0,  // full strength until it stops
        Linear = 1,
        Smooth = 2,  // eases out: slow at first, then quick, then flat at the end
    };

    float amplitude = 1.0f;          // metres of shake per unit of velocity
    float rotationAmplitude = 1.0f;  // degrees of shake per unit of velocity
    float frequency = 12.0f;         // swings per second
    float duration = 0.5f;           // seconds
    DecayShape decay = DecayShape::Linear;
    Vec3 defaultVelocity{0.0f, -1.0f, 0.0f};
    // Cameras farther than this from the source feel nothing, nearer ones proportionally
    // more; 0 shakes every camera fully.
    float dissipationDistance = 0.0f;

    // An impulse with the default velocity, from this object's position.
    void GenerateImpulse();
    // The default velocity scaled by force.
    void GenerateImpulseWithForce(float force);
    void GenerateImpulseWithVelocity(const Vec3& velocity);
};

}  // namespace engine

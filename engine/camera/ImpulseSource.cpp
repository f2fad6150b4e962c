/*
 * Turns a component's settings into camera shakes. All three generate calls end in
 * GenerateImpulseWithVelocity, which copies the fields and the object's current position into an
 * Impulse and hands it to the shared ImpulseManager. Nothing links the two afterwards, so moving
 * the object or editing its fields leaves a running shake as it was.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/ImpulseManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

void ImpulseSource::GenerateImpulse() {
    GenerateImpulseWithVelocity(defaultVelocity);
}

// The force scales displacement and turn alike, since the manager derives the turn from the
// velocity's magnitude: force 2 makes (0, -1, 0) into (0, -2, 0) and doubles both.
void ImpulseSource::GenerateImpulseWithForce(float force) {
    GenerateImpulseWithVelocity(defaultVelocity * force);
}

void ImpulseSource::GenerateImpulseWithVelocity(const Vec3& velocity) {
    ImpulseManager::Impulse impulse;
    impulse.origin = GetTransform().Position();
    impulse.velocity = velocity;
    impulse.amplitude = amplitude;
    impulse.rotationAmplitude = rotationAmplitude;
    impulse.frequency = frequency;
    impulse.duration = duration;
    impulse.decay = decay;
    impulse.dissipationDistance = dissipationDistance;
    impulse.startTime = -1.0;
    ImpulseManager::Get().Add(impulse);
}

RUBBLE_TYPE(ImpulseSource, "ImpulseSource", engine::Component) {
    // The manager is a process-wide static, so running impulses are dropped here; Clear also
    // restarts the seeds at 1.
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "camera impulses",
                            [](Runtime&) { ImpulseManager::Get().Clear(); });
    RUBBLE_ENUM(ImpulseSource::DecayShape, "ImpulseSource.DecayShape",
                {{"Constant", ImpulseSource::DecayShape::Constant},
                 {"Linear", ImpulseSource::DecayShape::Linear},
                 {"Smooth", ImpulseSource::DecayShape::Smooth}});
    type.Field("amplitude", &ImpulseSource::amplitude);
    type.Field("rotationAmplitude", &ImpulseSource::rotationAmplitude);
    type.Field("frequency", &ImpulseSource::frequency);
    type.Field("duration", &ImpulseSource::duration);
    type.Field("decay", &ImpulseSource::decay);
    type.Field("defaultVelocity", &ImpulseSource::defaultVelocity);
    type.Field("dissipationDistance", &ImpulseSource::dissipationDistance);
    type.Method("GenerateImpulse", &ImpulseSource::GenerateImpulse);
    type.Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

}  // namespace engine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Mathf.h"

namespace engine {

// The impulses in flight, for the whole process. The CameraBrain asks for the summed shake
// at its position each frame; an impulse contributes nothing once its duration has passed
// and is then dropped, so with no impulses running the shake is exactly zero.
// Impulses run on scaled time.
class ImpulseManager {
public:
    struct Impulse {
        Vec3 origin{0.0f};
        Vec3 velocity{0.0f, -1.0f, 0.0f};
        float amplitude = 1.0f;
        float rotationAmplitude = 1.0f;
        float frequency = 12.0f;
        float duration = 0.5f;
        ImpulseSource::DecayShape decay = ImpulseSource::DecayShape::Linear;
        float dissipationDistance = 0.0f;
        double startTime = -1.0;  // Time::Now() when fired; negative: when added
        uint32_t seed = 0;        // picks the shake's phases (set by Add)
    };

    struct Shake {
        Vec3 position{0.0f};
        Vec3 rotation{0.0f};  // Euler degrees
        bool IsZero() const { return position == Vec3(0.0f) && rotation == Vec3(0.0f); }
    };

    static ImpulseManager& Get();

    // Starts an impulse now (startTime < 0) or at the given time.
    void Add(Impulse impulse);
    // The summed shake felt at `listener` at time `now`.
    Shake Evaluate(const Vec3& listener, double now) const;
    // Drops the impulses that have run out by `now`.
    void Prune(double now);
    std::size_t ActiveCount() const { return impulses_.size(); }
    void Clear();

    // The strength of an impulse at a fraction u (0..1) of its duration; 0 from u = 1 on.
    static float Envelope(ImpulseSource::DecayShape decay, float u);

private:
    std::vector<Impulse> impulses_;  // in firing order
    uint32_t nextSeed_ = 1;
};

}  // namespace engine

#include "engine/camera/ImpulseManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A phase in [0, 2 pi) for wave k of an impulse. Hashed, not drawn from Random, so
// shaking the camera never shifts the game's random sequence.
float Phase(uint32_t seed, uint32_t k) {
    uint32_t x = seed * 0x9E3779B9u + k * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x) / 4294967296.0f * 2.0f * Mathf::PI;
}

// Two sines at unrelated frequencies, so the shake does not look like a plain swing.
float Wave(const ImpulseManager::Impulse& impulse, uint32_t k, float t) {
    const float w = 2.0f * Mathf::PI * impulse.frequency * t;
    return 0.7f * std::sin(w + Phase(impulse.seed, 2 * k)) +
           0.3f * std::sin(2.17f * w + Phase(impulse.seed, 2 * k + 1));
}

}  // namespace

ImpulseManager& ImpulseManager::Get() {
    static ImpulseManager manager;
    return manager;
}

void ImpulseManager::Add(Impulse impulse) {
    if (impulse.startTime < 0.0) impulse.startTime = Time::Now();
    impulse.seed = nextSeed_++;
    if (impulse.duration <= 0.0f) return;  // over before it starts
    impulses_.push_back(impulse);
}

float ImpulseManager::Envelope(ImpulseSource::DecayShape decay, float u) {
    if (u >= 1.0f) return 0.0f;
    u = std::max(u, 0.0f);
    switch (decay) {
        case ImpulseSource::DecayShape::Constant:
            return 1.0f;
        case ImpulseSource::DecayShape::Linear:
            return 1.0f - u;
        case ImpulseSource::DecayShape::Smooth:
            return 1.0f - u * u * (3.0f - 2.0f * u);
    }
    return 1.0f - u;
}

ImpulseManager::Shake ImpulseManager::Evaluate(const Vec3& listener, double now) const {
    Shake shake;
    for (const Impulse& impulse : impulses_) {
        const float t = static_cast<float>(now - impulse.startTime);
        if (t < 0.0f || t >= impulse.duration) continue;
        float strength = Envelope(impulse.decay, t / impulse.duration);
        if (impulse.dissipationDistance > 0.0f)
            strength *= Mathf::Clamp01(1.0f - Mathf::Magnitude(listener - impulse.origin) /
                                                  impulse.dissipationDistance);
        if (strength <= 0.0f) continue;
        const float move = impulse.amplitude * strength;
        shake.position +=
            impulse.velocity * Vec3(Wave(impulse, 0, t), Wave(impulse, 1, t), Wave(impulse, 2, t)) * move;
        // Pitch and yaw only: a rolling horizon reads as a fault, not as a blow.
        const float turn = impulse.rotationAmplitude * Mathf::Magnitude(impulse.velocity) * strength;
        shake.rotation += Vec3(Wave(impulse, 3, t), Wave(impulse, 4, t), 0.0f) * turn;
    }
    return shake;
}

void ImpulseManager::Prune(double now) {
    impulses_.erase(std::remove_if(impulses_.begin(), impulses_.end(),
                                   [now](const Impulse& i) { return now - i.startTime >= i.duration; }),
                    impulses_.end());
}

void ImpulseManager::Clear() {
    impulses_.clear();
    nextSeed_ = 1;
}

}  // namespace engine

/*
 * Simulates particles on the CPU and emits new ones by rate, by burst or on request. Simulate
 * first ages and moves the live particles, then walks the emission cycle in steps that end at the
 * cycle's end; each step goes through EmitBetween and EmitCount to EmitOne, which samples the
 * shape and fills in one particle. Play, Stop and Pause only change flags and cycle counters,
 * which the next Simulate acts on. Particles are stored in the simulation space, so readers
 * outside need WorldPosition. The order of random draws decides what a seeded run replays.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
// Also keeps the loop in Simulate finite: a looping cycle of zero length would use up no time per
// step.
constexpr float MIN_DURATION = 0.05f;
// Lets a rate that should give a whole number after many small steps (10/s over 60
// frames) reach it despite float rounding.
constexpr float RATE_SLACK = 1e-4f;

float Draw(const Vec2& range) {
    return Random::Range(range.x, range.y);
}

Color Tint(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    RenderWorld::Get().Remove(*this);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    RenderWorld::Get().Add(*this);
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    RenderWorld::Get().Remove(*this);
    // Nothing simulates while disabled, so nothing is left half-done for later.
    playing_ = false;
    paused_ = false;
    particles_.clear();
}

// Lifting a pause keeps the cycle time and the owed fraction, so emission goes on where it froze.
// Only a start from stopped resets them.
void ParticleSystem::Play() {
    paused_ = false;
    if (playing_) return;  // already running, or resumed from a pause
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
}

// Clears the pause too, so particles frozen by Pause move again and live out their time.
void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

// Leaves playing_ alone, which is how Play tells a resume from a fresh start. On a stopped system
// it still freezes the live particles.
void ParticleSystem::Pause() {
    paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    EmitCount(count, nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    EmitCount(count, &params);
}

// Checks the limit before each particle: with 998 alive and a maximum of 1000, a request for 5
// adds 2. The rest are not made up later, and a count of zero or less adds nothing.
void ParticleSystem::EmitCount(int count, const EmitParams* params) {
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
        EmitOne(params);
    }
}

void ParticleSystem::SampleShape(Vec3& position, Vec3& direction) const {
    position = Vec3(0);
    direction = Vec3(0, 0, 1);
    if (!shape.enabled) return;
    switch (shape.shapeType) {
        case ShapeType::Sphere: {
            Vec3 p = Random::InsideUnitSphere();
            float len = glm::length(p);
            // Points outwards from the centre; a point almost at the centre has no usable
            // direction, so a random one is drawn.
            direction = len > 1e-6f ? p / len : Random::OnUnitSphere();
            position = p * shape.radius;
            break;
        }
        case ShapeType::Box: {
            // One draw per statement, so every compiler takes them in the same order (z first,
            // as the g++ builds always have).
            const float z = Random::Range(-0.5f, 0.5f);
            const float y = Random::Range(-0.5f, 0.5f);
            const float x = Random::Range(-0.5f, 0.5f);
            const Vec3 u(x, y, z);
            // The offsets run from -0.5 to 0.5, so a size of 2 spans -1 to 1 around the system.
            // The direction stays +Z.
            position = u * shape.boxSize;
            break;
        }
        case ShapeType::Cone: {
            Vec2 c = Random::InsideUnitCircle();
            float f = glm::length(c);
            position = Vec3(c.x * shape.radius, c.y * shape.radius, 0);
            // Tilted outwards in proportion to how far out on the base the particle starts.
            float a = shape.angle * Mathf::DEG2RAD * f;
            // At the very centre there is no outward direction; zero sends the particle straight
            // along +Z. With an angle of 25, a particle halfway out tilts by 12.5 degrees.
            Vec2 radial = f > 1e-6f ? c / f : Vec2(0);
            direction = Vec3(radial.x * std::sin(a), radial.y * std::sin(a), std::cos(a));
            break;
        }
    }
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    Vec3 shapePos, dir;
    SampleShape(shapePos, dir);
    // Drawn even when params sets the velocity, whereas an overridden lifetime, size or colour
    // skips its draw. Moving or skipping a draw changes what later particles get from the same
    // seed.
    float speed = Draw(main.startSpeed);
    Particle p;
    // The floor keeps the division by startLifetime in Simulate valid for a range or override of
    // zero.
    p.startLifetime =
        std::max(1e-4f, params && params->startLifetime ? *params->startLifetime : Draw(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.startSize = params && params->startSize ? *params->startSize : Draw(main.startSize);
    p.size = p.startSize;
    p.startColor = params && params->startColor
                       ? *params->startColor
                       : Color::LerpUnclamped(main.startColor.min, main.startColor.max, Random::Value());
    p.color = p.startColor;

    const Transform& t = GetTransform();
    bool world = main.simulationSpace == SimulationSpace::World;
    bool atPosition = params && params->position;
    if (world) {
        // The given position is already in world space, so the shape adds only an offset to it,
        // without the object's own position.
        p.position = atPosition ? *params->position +
                                      (params->applyShapeToPosition ? t.TransformVector(shapePos) : Vec3(0))
                                : t.TransformPoint(shapePos);
        p.velocity = params && params->velocity ? *params->velocity : t.TransformDirection(dir) * speed;
    } else {
        // Local units: the object's scale scales the motion too.
        p.position = atPosition ? t.InverseTransformPoint(*params->position) +
                                      (params->applyShapeToPosition ? shapePos : Vec3(0))
                                : shapePos;
        // The override is a world velocity, so it is converted before it joins the local
        // particles.
        p.velocity = params && params->velocity ? t.InverseTransformVector(*params->velocity) : dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::EmitBetween(float t0, float t1) {
    if (!emission.enabled || t1 <= t0) return;
    // Fractions carry over between steps: 10 per second at 60 frames adds about 0.167 a frame,
    // giving one particle every sixth frame. A negative rate counts as zero.
    rateCarry_ += std::max(0.0f, emission.rateOverTime) * (t1 - t0);
    int n = static_cast<int>(std::floor(rateCarry_ + RATE_SLACK));
    // The slack can round up, as from 0.99995 to 1, which would leave a small negative remainder.
    // The whole number is taken off before the particle limit applies, so dropped particles build
    // up no backlog.
    rateCarry_ = std::max(0.0f, rateCarry_ - static_cast<float>(n));
    EmitCount(n, nullptr);
    // The interval includes t0 but not t1, so a burst on the border of two steps fires once, in
    // the later one, and a burst at time 0 fires as the cycle starts.
    for (const Burst& b : emission.bursts)
        if (b.time >= t0 && b.time < t1) EmitCount(b.count, nullptr);
}

// New particles are added after the ageing pass, so they keep their full start values until the
// next call. They start at age zero wherever in dt they were due, so a pre-warm needs several
// small calls to spread their ages.
void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;

    Vec3 gravity = ProjectSettings::Get().gravity * main.gravityModifier;
    // Project gravity is in world space, while local particles move in the object's axes and
    // scale.
    if (main.simulationSpace == SimulationSpace::Local && main.gravityModifier != 0)
        gravity = GetTransform().InverseTransformVector(gravity);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so the new speed already counts in this step: at rest
        // with gravity -10 and dt 0.1, a particle reaches -1 and moves by -0.1.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (lifetime.enabled) {
            // The remaining time may already be below zero here, as the dead are removed after
            // this loop; the clamp holds age at 1.
            float age = Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime);
            p.color = Tint(p.startColor, Color::Lerp(Color::White(), lifetime.endColor, age));
            p.size = p.startSize * Mathf::Lerp(1.0f, lifetime.endSize, age);
        }
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());

    float duration = std::max(MIN_DURATION, main.duration);
    float left = dt;
    // A long dt is split at the cycle's end. With duration 5, time 4 and dt 3, it emits for 4 to
    // 5, wraps, then emits for 0 to 2.
    while (playing_ && left > 0) {
        if (time_ >= duration) {
            if (!main.looping) {
                playing_ = false;
                break;
            }
            time_ = 0;
        }
        float toEnd = duration - time_;
        float step = std::min(left, toEnd);
        EmitBetween(time_, time_ + step);
        // Sets the end exactly, since a rounded sum could fall just short and cause a needless
        // sliver of a step.
        time_ = step >= toEnd ? duration : time_ + step;
        left -= step;
    }
    // Ends a one-shot in the call that reaches its end, so IsPlaying is false at once. A looping
    // system stays at its end time until the next step wraps it.
    if (playing_ && !main.looping && time_ >= duration) playing_ = false;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == SimulationSpace::World ? p.position
                                                          : GetTransform().TransformPoint(p.position);
}

engine::Bounds ParticleSystem::Bounds() const {
    if (particles_.empty()) return engine::Bounds(GetTransform().Position(), Vec3(0));
    // Starts at a live particle, so the system's own position does not stretch the box once
    // particles have moved away.
    engine::Bounds b(WorldPosition(particles_[0]), Vec3(0));
    for (const Particle& p : particles_) b.Encapsulate(engine::Bounds(WorldPosition(p), Vec3(p.size)));
    return b;
}

RUBBLE_RECORD(ParticleSystem::ColorRange, "ParticleSystem.ColorRange") {
    type.Field("min", &ParticleSystem::ColorRange::min);
    type.Field("max", &ParticleSystem::ColorRange::max);
}

RUBBLE_RECORD(ParticleSystem::MainModule, "ParticleSystem.MainModule") {
    using M = ParticleSystem::MainModule;
    type.Field("duration", &M::duration);
    type.Field("looping", &M::looping);
    type.Field("playOnAwake", &M::playOnAwake);
    type.Field("startLifetime", &M::startLifetime);
    type.Field("startSpeed", &M::startSpeed);
    type.Field("startSize", &M::startSize);
    type.Field("startColor", &M::startColor);
    type.Field("gravityModifier", &M::gravityModifier);
    type.Field("maxParticles", &M::maxParticles);
    type.Field("simulationSpace", &M::simulationSpace);
}

RUBBLE_RECORD(ParticleSystem::ShapeModule, "ParticleSystem.ShapeModule") {
    using S = ParticleSystem::ShapeModule;
    type.Field("enabled", &S::enabled);
    type.Field("shapeType", &S::shapeType);
    type.Field("radius", &S::radius);
    type.Field("angle", &S::angle);
    type.Field("boxSize", &S::boxSize);
}

RUBBLE_RECORD(ParticleSystem::Burst, "ParticleSystem.Burst") {
    type.Field("time", &ParticleSystem::Burst::time);
    type.Field("count", &ParticleSystem::Burst::count);
}

RUBBLE_RECORD(ParticleSystem::EmissionModule, "ParticleSystem.EmissionModule") {
    using E = ParticleSystem::EmissionModule;
    type.Field("enabled", &E::enabled);
    type.Field("rateOverTime", &E::rateOverTime);
    type.Field("bursts", &E::bursts);
}

RUBBLE_RECORD(ParticleSystem::LifetimeModule, "ParticleSystem.LifetimeModule") {
    using L = ParticleSystem::LifetimeModule;
    type.Field("enabled", &L::enabled);
    type.Field("endColor", &L::endColor);
    type.Field("endSize", &L::endSize);
}

// Registers the four settings groups and the control methods. The live particles, the cycle time
// and the play flags are not registered, so they are not part of the declared fields.
RUBBLE_TYPE(ParticleSystem, "ParticleSystem", Renderer) {
    RUBBLE_ENUM(ParticleSystem::ShapeType, "ParticleSystem.ShapeType",
                {{"Sphere", ParticleSystem::ShapeType::Sphere},
                 {"Box", ParticleSystem::ShapeType::Box},
                 {"Cone", ParticleSystem::ShapeType::Cone}});
    RUBBLE_ENUM(ParticleSystem::SimulationSpace, "ParticleSystem.SimulationSpace",
                {{"Local", ParticleSystem::SimulationSpace::Local},
                 {"World", ParticleSystem::SimulationSpace::World}});
    type.Field("main", &ParticleSystem::main);
    type.Field("shape", &ParticleSystem::shape);
    type.Field("emission", &ParticleSystem::emission);
    type.Field("lifetime", &ParticleSystem::lifetime);
    type.Method("Play", &ParticleSystem::Play);
    type.Method("Stop", &ParticleSystem::Stop);
    type.Method("Pause", &ParticleSystem::Pause);
    type.Method("Clear", &ParticleSystem::Clear);
    // Emit is overloaded, so the cast is needed to name the version that takes only a count.
    type.Method("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
    type.Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
}

}  // namespace engine

#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/Record.h"
#include "engine/render/Renderer.h"

namespace engine {

// Camera-facing particles simulated on the CPU every frame (in the render phase, with the
// scaled frame delta), whatever backend draws them, so headless runs behave alike.
// Shapes emit along the system's local +Z (the cone opens around it); rotate the object
// to aim. Random draws use engine::Random, so a seeded run replays the same particles.
class ParticleSystem : public Renderer {
public:
    static void RegisterType();
    // Local: particles move with the object. World: once emitted they stay where they are
    // in the world (smoke left behind).
    enum class SimulationSpace { Local = 0, World = 1 };
    enum class ShapeType { Sphere = 0, Box = 1, Cone = 2 };

    // A colour drawn between two ends (one random share for all four channels).
    struct ColorRange {
        RUBBLE_RECORD_MARK;
        Color min = Color::White();
        Color max = Color::White();
    };
    struct MainModule {
        RUBBLE_RECORD_MARK;
        // Length of one emission cycle, seconds (at least 0.05).
        float duration = 5.0f;
        bool looping = true;
        // Starts playing whenever the component is enabled.
        bool playOnAwake = true;
        // Ranges (min, max), drawn per particle, both ends included.
        Vec2 startLifetime{5, 5};
        Vec2 startSpeed{5, 5};
        Vec2 startSize{1, 1};
        ColorRange startColor;
        // Share of the project's gravity applied to the particles.
        float gravityModifier = 0.0f;
        // Emission beyond this many live particles is dropped.
        int maxParticles = 1000;
        SimulationSpace simulationSpace = SimulationSpace::Local;
    };
    struct ShapeModule {
        RUBBLE_RECORD_MARK;
        // Off: particles start at the system's position, moving along +Z.
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        // Sphere radius, or the cone's base radius (on the local XY plane).
        float radius = 1.0f;
        // Cone half-angle in degrees, reached at the edge of its base.
        float angle = 25.0f;
        Vec3 boxSize{1, 1, 1};
    };
    // A one-off emission at a time in each cycle.
    struct Burst {
        RUBBLE_RECORD_MARK;
        float time = 0.0f;
        int count = 30;
    };
    struct EmissionModule {
        RUBBLE_RECORD_MARK;
        // The emission switch: off stops the rate and the bursts (Emit still works).
        bool enabled = true;
        // Particles per second while playing.
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    };
    // Fading and growing over each particle's life, from its start values at birth to
    // start x end at death.
    struct LifetimeModule {
        RUBBLE_RECORD_MARK;
        bool enabled = false;
        Color endColor{1, 1, 1, 0};
        float endSize = 1.0f;
    };

    // Per-emission overrides: whatever is set replaces the drawn start value.
    struct EmitParams {
        // World position of the new particles. Without applyShapeToPosition they start
        // exactly there; with it, spread over the shape around it.
        std::optional<Vec3> position;
        bool applyShapeToPosition = false;
        // World velocity (replaces the shape's direction times the start speed).
        std::optional<Vec3> velocity;
        std::optional<float> startLifetime;
        std::optional<float> startSize;
        std::optional<Color> startColor;
    };

    // One live particle, in the simulation space (see WorldPosition).
    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float startSize = 1;
        float size = 1;
        Color startColor;
        Color color;
        float startLifetime = 1;
        float remainingLifetime = 1;
    };

    MainModule main;
    ShapeModule shape;
    EmissionModule emission;
    LifetimeModule lifetime;

    ParticleSystem() { castShadows = false; }
    ~ParticleSystem() override;
    Kind RendererKind() const override { return Kind::Particles; }

    // Starts (or resumes after Pause) the cycle; playing already does nothing.
    void Play();
    // Stops emitting; live particles carry on until their lifetime ends.
    void Stop();
    // Freezes emission and the live particles until Play.
    void Pause();
    // Removes every live particle.
    void Clear();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Time into the current cycle, seconds.
    float PlaybackTime() const { return time_; }

    // The emission switch, for designers' bindings.
    void SetEmissionEnabled(bool on) { emission.enabled = on; }
    bool EmissionEnabled() const { return emission.enabled; }

    // Emits now from the shape at the system, playing or not.
    void Emit(int count);
    void Emit(const EmitParams& params, int count);

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    Vec3 WorldPosition(const Particle& p) const;

    // Advances by dt seconds: live particles age, fall and move (the dead are removed, in
    // emission order), then the cycle emits by rate and bursts. Called every frame by the
    // render room; callable directly to pre-warm.
    void Simulate(float dt);

    // Around the live particles (the system's position when there are none).
    engine::Bounds Bounds() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne(const EmitParams* params);
    void EmitCount(int count, const EmitParams* params);
    // Rate and bursts between two times of one cycle.
    void EmitBetween(float t0, float t1);
    // A start point and direction on the shape, in the system's local space.
    void SampleShape(Vec3& position, Vec3& direction) const;

    std::vector<Particle> particles_;
    float time_ = 0;
    float rateCarry_ = 0;  // fractional particles owed by the rate
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace engine

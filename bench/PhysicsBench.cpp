// Physics step cost as levels grow, through the engine's layer and, in the same run, for the
// same bodies doing the same things in raw Bullet, so every figure comes with its floor.
//
// BM_PhysicsDestruction is the game's real path: buildings of resting kinematic fragments, a
// kinematic trigger hitbox driving through a row of them and breaking every fragment it
// touches (the fragment turns dynamic and tumbles away with a random velocity and spin),
// plus 200 boxes falling beside the town. Counters, in milliseconds per step: median and
// p99 for each side and their ratios; the worst step after loading; the load itself.
//
// BM_PhysicsStep is the quiet level: the same town and falling boxes, a hitbox that only
// counts what it touches. Counters: microseconds per step for each (us_per_step,
// raw_us_per_step) and their ratio; the same for the second half of the run, once the boxes
// have come to rest (settled_*); and the milliseconds of the first steps after loading
// (warmup_ms), which build the worlds.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

using engine::Vec3;

constexpr int STEPS = 600;
// Steps run before the measured ones: the first builds the world, the next ones move the
// resting fragments into the broadphase's tree of still objects (a one-off after loading).
constexpr int WARMUP_STEPS = 3;
constexpr int DYNAMIC_BOXES = 200;
constexpr float STEP = 0.02f;
constexpr float PIECE = 0.5f;
// Buildings of 10 x 10 pieces across and 10 high, on a grid of 8-unit lots.
constexpr int PER_BUILDING = 1000;

Vec3 FragmentPosition(int i) {
    const int building = i / PER_BUILDING, local = i % PER_BUILDING;
    const Vec3 lot(float(building % 10) * 8.0f, 0, float(building / 10) * 8.0f);
    return lot + Vec3(float(local % 10), float(local / 100), float((local / 10) % 10)) * PIECE +
           Vec3(PIECE * 0.5f);
}

// A strip of open ground in front of the town.
Vec3 DropPosition(int i) {
    return Vec3(float(i % 20) * 4.0f + 1.3f, 8.0f + float(i % 7), -30.0f + float(i / 20) * 2.0f);
}

// The hitbox runs back and forth through the first building at the height of its second
// layer, 9.5 units each way at 0.1 per step, never reaching the next lot.
Vec3 HitboxPosition(int step) {
    const int phase = step % 190;
    const float x = phase < 95 ? float(phase) : float(190 - phase);
    return Vec3(-3.0f + 0.1f * x, 0.75f, 2.5f);
}

const Vec3 HITBOX_SIZE(2.4f, 1.2f, 1.2f);

class TriggerCounter : public engine::Component {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(engine::Collider&) override { enters++; }
    void OnTriggerExit(engine::Collider&) override { exits++; }
};

struct Result {
    double warmupMillis = 0;
    double microsPerStep = 0;
    double settledMicrosPerStep = 0;  // the last half, once the falling boxes rest
    int triggerEnters = 0;
};

using Clock = std::chrono::steady_clock;

template <class StepFn>
void TimeSteps(StepFn&& step, Result& r) {
    const auto start = Clock::now();
    auto half = start;
    for (int i = 0; i < STEPS; ++i) {
        if (i == STEPS / 2) half = Clock::now();
        step(i);
    }
    const auto end = Clock::now();
    r.microsPerStep = std::chrono::duration<double, std::micro>(end - start).count() / STEPS;
    r.settledMicrosPerStep =
        std::chrono::duration<double, std::micro>(end - half).count() / (STEPS - STEPS / 2);
}

Result RunEngine(int fragments) {
    engine::Runtime rt;
    engine::Time::SetFixedDeltaTime(STEP);
    auto box = [](const char* name, const Vec3& at, const Vec3& size, int body, bool trigger) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform.SetPosition(at);
        if (body > 0) o->AddComponent<engine::RigidBody>()->SetIsKinematic(body == 1);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    };
    box("Ground", Vec3(40, -0.5f, 20), Vec3(200, 1, 200), 0, false);
    for (int i = 0; i < fragments; ++i) box("Fragment", FragmentPosition(i), Vec3(PIECE), 1, false);
    engine::SceneObject* hitbox = box("Hitbox", HitboxPosition(0), HITBOX_SIZE, 1, true);
    auto* counter = hitbox->AddComponent<TriggerCounter>();
    for (int i = 0; i < DYNAMIC_BOXES; ++i) box("Crate", DropPosition(i), Vec3(PIECE), 2, false);

    Result r;
    const auto warmup = Clock::now();
    for (int i = 0; i < WARMUP_STEPS; ++i) rt.Frame(STEP);
    r.warmupMillis = std::chrono::duration<double, std::milli>(Clock::now() - warmup).count();
    TimeSteps(
        [&](int i) {
            hitbox->transform.SetPosition(HitboxPosition(i + 1));
            rt.Frame(STEP);
        },
        r);
    r.triggerEnters = counter->enters;
    return r;
}

// Bullet's stock world as a careful user sets it up, for the floors the engine is measured
// against: boxes refreshed only for active objects, and bodies of three kinds (0 static, 1
// kinematic, asleep after its first step unless it is a trigger, 2 dynamic of 1 kg).
struct RawBulletWorld {
    explicit RawBulletWorld(const Vec3& gravity)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(gravity.x, gravity.y, gravity.z));
        world.setForceUpdateAllAabbs(false);
    }
    ~RawBulletWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody* Add(const Vec3& at, const Vec3& size, int kind, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        btCollisionShape* shape = shapes.back().get();
        const float mass = kind == 2 ? 1.0f : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setSleepingThresholds(0.25f, 0.25f);
        int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
        if (kind == 1) {
            b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            if (!trigger) {
                group = btBroadphaseProxy::StaticFilter;
                mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
                b->setDeactivationTime(gDeactivationTime + 1);  // asleep after its first step
            }
        } else if (kind == 0) {
            group = btBroadphaseProxy::StaticFilter;
            mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        }
        world.addRigidBody(b, group, mask);
        return b;
    }
    // Moves a kinematic body to `at` for the next step.
    static void MoveTo(btRigidBody* body, const Vec3& at) {
        btTransform pose = body->getWorldTransform();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        body->setWorldTransform(pose);
        body->activate(true);
    }
    // What `trigger` overlaps after the last step, read from the manifolds.
    void Touching(const btCollisionObject* trigger, std::vector<const btCollisionObject*>& out) const {
        out.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* other = manifold->getBody0() == trigger   ? manifold->getBody1()
                                             : manifold->getBody1() == trigger ? manifold->getBody0()
                                                                               : nullptr;
            if (!other) continue;
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                if (manifold->getContactPoint(c).getDistance() <= 0) {
                    out.push_back(other);
                    break;
                }
            }
        }
    }

    // Declared first, freed last: the world lets go of the bodies before they go.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
};

// The same bodies set up the way a careful Bullet user would, with Bullet's stock world and
// broadphase: kinematic fragments that sleep after their first step, boxes refreshed only
// for active objects, a trigger that pairs with the fragments, and each step the trigger's
// overlaps read from the manifolds and the moving poses read back.
Result RunRaw(int fragments) {
    RawBulletWorld raw(Vec3(0, -9.81f, 0));
    raw.Add(Vec3(40, -0.5f, 20), Vec3(200, 1, 200), 0, false);
    for (int i = 0; i < fragments; ++i) raw.Add(FragmentPosition(i), Vec3(PIECE), 1, false);
    btRigidBody* trigger = raw.Add(HitboxPosition(0), HITBOX_SIZE, 1, true);
    std::vector<btRigidBody*> moving;
    for (int i = 0; i < DYNAMIC_BOXES; ++i) moving.push_back(raw.Add(DropPosition(i), Vec3(PIECE), 2, false));

    Result r;
    const auto warmup = Clock::now();
    for (int i = 0; i < WARMUP_STEPS; ++i) raw.world.stepSimulation(STEP, 0);
    r.warmupMillis = std::chrono::duration<double, std::milli>(Clock::now() - warmup).count();
    std::vector<btTransform> poses(moving.size());
    int overlapping = 0, enters = 0;
    std::vector<const btCollisionObject*> touching;
    TimeSteps(
        [&](int i) {
            RawBulletWorld::MoveTo(trigger, HitboxPosition(i + 1));
            raw.world.stepSimulation(STEP, 0);
            raw.Touching(trigger, touching);
            const int now = static_cast<int>(touching.size());
            if (now > overlapping) enters += now - overlapping;
            overlapping = now;
            for (size_t b = 0; b < moving.size(); ++b)
                if (moving[b]->isActive()) poses[b] = moving[b]->getWorldTransform();
        },
        r);
    benchmark::DoNotOptimize(poses.data());
    r.triggerEnters = enters;
    return r;
}

void BM_PhysicsStep(benchmark::State& state) {
    const int fragments = static_cast<int>(state.range(0));
    Result ours, raw;
    for (auto _ : state) {
        ours = RunEngine(fragments);
        raw = RunRaw(fragments);
        state.SetIterationTime(ours.microsPerStep * STEPS * 1e-6);
    }
    state.counters["us_per_step"] = ours.microsPerStep;
    state.counters["raw_us_per_step"] = raw.microsPerStep;
    state.counters["ratio"] = ours.microsPerStep / raw.microsPerStep;
    state.counters["settled_us"] = ours.settledMicrosPerStep;
    state.counters["raw_settled_us"] = raw.settledMicrosPerStep;
    state.counters["settled_ratio"] = ours.settledMicrosPerStep / raw.settledMicrosPerStep;
    state.counters["warmup_ms"] = ours.warmupMillis;
    state.counters["raw_warmup_ms"] = raw.warmupMillis;
    state.counters["hitbox_enters"] = ours.triggerEnters;
    state.counters["raw_hitbox_enters"] = raw.triggerEnters;
}

BENCHMARK(BM_PhysicsStep)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Destruction

constexpr int BUILDING_LAYER = 8;
constexpr int BREAK_STEPS = 600;
// The hitbox is a roller's drum, 2.4 wide across its path, driving along +x through the first
// row of buildings at 6 units a second, low enough to break the bottom three layers.
const Vec3 DRUM_SIZE(1.2f, 1.2f, 2.4f);
Vec3 DrumPosition(int step) {
    return Vec3(-3.0f + 0.12f * float(step), 0.75f, 2.5f);
}

// One fragment broken: which, after which step, and how it was sent flying.
struct Break {
    int step;
    int fragment;
    Vec3 velocity, spin;
};

struct Timeline {
    double loadMillis = 0;           // building the physics objects of the level
    std::vector<double> stepMillis;  // every step after that
};


double Millis(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The game's break: a fragment the drum touches stops being part of the building and tumbles.
class Breaker : public engine::Component {
public:
    const std::unordered_map<const engine::SceneObject*, int>* fragments = nullptr;
    std::vector<Break>* breaks = nullptr;
    int step = 0;

    void OnTriggerEnter(engine::Collider& other) override {
        engine::RigidBody* body = other.AttachedRigidbody();
        if (!body || !body->IsKinematic()) return;
        auto it = fragments->find(&other.Owner());
        if (it == fragments->end()) return;
        const Vec3 velocity(engine::Random::Range(-2.0f, 2.0f), engine::Random::Range(1.0f, 4.0f),
                            engine::Random::Range(-2.0f, 2.0f));
        const Vec3 spin = engine::Random::InsideUnitSphere() * 8.0f;
        body->SetIsKinematic(false);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(spin);
        breaks->push_back({step, it->second, velocity, spin});
    }
};

// The level through the engine, made the way content makes it: objects with a RigidBody and
// a BoxCollider; the fragments on the building layer.
class EngineTown {
public:
    explicit EngineTown(int fragments) {
        engine::Time::SetFixedDeltaTime(STEP);
        engine::Random::Seed(7);
        index_.reserve(size_t(fragments));
        Box("Ground", Vec3(40, -0.5f, 20), Vec3(200, 1, 200), 0, false);
        for (int i = 0; i < fragments; ++i) {
            engine::SceneObject* o = Box("Fragment", FragmentPosition(i), Vec3(PIECE), 1, false);
            o->SetLayer(BUILDING_LAYER);
            index_.emplace(o, i);
        }
        drum_ = Box("Drum", DrumPosition(0), DRUM_SIZE, 1, true);
        breaker_ = drum_->AddComponent<Breaker>();
        breaker_->fragments = &index_;
        breaker_->breaks = &breaks_;
        for (int i = 0; i < DYNAMIC_BOXES; ++i) Box("Crate", DropPosition(i), Vec3(PIECE), 2, false);
    }
    const std::vector<Break>& Breaks() const { return breaks_; }

    double Load() {
        const auto start = Clock::now();
        engine::Physics::SyncTransforms();
        return Millis(start);
    }
    double Step(int i) {
        const auto start = Clock::now();
        breaker_->step = i;
        drum_->transform.SetPosition(DrumPosition(i + 1));
        rt_.Frame(STEP);
        return Millis(start);
    }

private:
    static engine::SceneObject* Box(const char* name, const Vec3& at, const Vec3& size, int body,
                                    bool trigger) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->transform.SetPosition(at);
        if (body > 0) o->AddComponent<engine::RigidBody>()->SetIsKinematic(body == 1);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    }

    engine::Runtime rt_;
    std::unordered_map<const engine::SceneObject*, int> index_;  // looked up, never walked
    std::vector<Break> breaks_;
    engine::SceneObject* drum_ = nullptr;
    Breaker* breaker_ = nullptr;
};

// The same level built directly on Bullet's stock world, as a careful Bullet user would: the
// fragments are kinematic and asleep after their first step, boxes are refreshed only for
// active objects, each step the hitbox's overlaps are read from the manifolds and the moving
// poses read back, and the fragments the engine broke are broken after the same steps with
// the same velocities (taken out of the world, given mass, put back as dynamic bodies).
class RawTown {
public:
    explicit RawTown(int fragments) : fragments_(fragments), raw_(engine::Physics::Gravity()) {}
    int Touched() const { return touched_; }

    double Load() {
        const auto start = Clock::now();
        Add(Vec3(40, -0.5f, 20), Vec3(200, 1, 200), 0, false);
        pieces_.reserve(size_t(fragments_));
        for (int i = 0; i < fragments_; ++i)
            pieces_.push_back(Add(FragmentPosition(i), Vec3(PIECE), 1, false));
        drum_ = Add(DrumPosition(0), DRUM_SIZE, 1, true);
        for (int i = 0; i < DYNAMIC_BOXES; ++i)
            moving_.push_back(Add(DropPosition(i), Vec3(PIECE), 2, false));
        return Millis(start);
    }

    // Steps once, then breaks what the engine broke after this step (breaks[next_...]).
    double Step(int i, const std::vector<Break>& breaks) {
        const auto start = Clock::now();
        RawBulletWorld::MoveTo(drum_, DrumPosition(i + 1));
        raw_.world.stepSimulation(STEP, 0);
        // What the hitbox overlaps now, and what it did not a step ago.
        raw_.Touching(drum_, inside_);
        std::sort(inside_.begin(), inside_.end());
        for (const btCollisionObject* o : inside_)
            if (!std::binary_search(before_.begin(), before_.end(), o)) touched_++;
        before_.swap(inside_);
        for (; next_ < breaks.size() && breaks[next_].step == i; ++next_) {
            const Break& b = breaks[next_];
            btRigidBody* body = pieces_[size_t(b.fragment)];
            raw_.world.removeRigidBody(body);
            btVector3 inertia;
            body->getCollisionShape()->calculateLocalInertia(1.0f, inertia);
            body->setCollisionFlags(0);
            body->setMassProps(1.0f, inertia);
            body->updateInertiaTensor();
            body->setLinearVelocity(btVector3(b.velocity.x, b.velocity.y, b.velocity.z));
            body->setAngularVelocity(btVector3(b.spin.x, b.spin.y, b.spin.z));
            raw_.world.addRigidBody(body);
            body->activate(true);
            broken_.push_back(body);
        }
        for (btRigidBody* b : moving_)
            if (b->isActive()) benchmark::DoNotOptimize(b->getWorldTransform());
        for (btRigidBody* b : broken_)
            if (b->isActive()) benchmark::DoNotOptimize(b->getWorldTransform());
        return Millis(start);
    }

private:
    btRigidBody* Add(const Vec3& at, const Vec3& size, int kind, bool trigger) {
        return raw_.Add(at, size, kind, trigger);
    }

    int fragments_;
    RawBulletWorld raw_;
    std::vector<btRigidBody*> pieces_, moving_, broken_;
    btRigidBody* drum_ = nullptr;
    std::vector<const btCollisionObject*> inside_, before_;
    size_t next_ = 0;
    int touched_ = 0;
};

// Both levels advance in lockstep, a step of ours and then the same step in raw Bullet, so
// whatever else the machine is doing weighs on both alike.
void BM_PhysicsDestruction(benchmark::State& state) {
    const int fragments = static_cast<int>(state.range(0));
    Timeline ours, raw;
    size_t broken = 0;
    int touched = 0;
    for (auto _ : state) {
        ours = raw = Timeline();
        EngineTown town(fragments);
        RawTown rawTown(fragments);
        ours.loadMillis = town.Load();
        raw.loadMillis = rawTown.Load();
        for (int i = 0; i < BREAK_STEPS; ++i) {
            ours.stepMillis.push_back(town.Step(i));
            raw.stepMillis.push_back(rawTown.Step(i, town.Breaks()));
        }
        broken = town.Breaks().size();
        touched = rawTown.Touched();
        double total = 0;
        for (double ms : ours.stepMillis) total += ms;
        state.SetIterationTime(total * 1e-3);
    }
    const double median = bench::Percentile(ours.stepMillis, 0.5), rawMedian = bench::Percentile(raw.stepMillis, 0.5);
    const double p99 = bench::Percentile(ours.stepMillis, 0.99), rawP99 = bench::Percentile(raw.stepMillis, 0.99);
    state.counters["median_ms"] = median;
    state.counters["raw_median_ms"] = rawMedian;
    state.counters["ratio"] = median / rawMedian;
    state.counters["p99_ms"] = p99;
    state.counters["raw_p99_ms"] = rawP99;
    state.counters["p99_ratio"] = p99 / rawP99;
    state.counters["worst_ms"] = bench::Percentile(ours.stepMillis, 1.0);
    state.counters["raw_worst_ms"] = bench::Percentile(raw.stepMillis, 1.0);
    state.counters["load_ms"] = ours.loadMillis;
    state.counters["raw_load_ms"] = raw.loadMillis;
    state.counters["broken"] = double(broken);
    state.counters["raw_touched"] = touched;
}

BENCHMARK(BM_PhysicsDestruction)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

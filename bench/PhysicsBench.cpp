// Physics step cost as levels grow: resting kinematic fragments in buildings, one kinematic
// trigger hitbox sweeping back and forth through the first building and 200 dynamic boxes
// falling onto the ground beside the town, stepped 600 times through the engine's layer
// and, in the same run, the same bodies in raw Bullet. Only the number of resting
// fragments changes between levels. Counters: microseconds per step for each (us_per_step,
// raw_us_per_step) and their ratio; the same for the second half of the run, once the boxes
// have come to rest (settled_*); and the milliseconds of the first steps after loading
// (warmup_ms), which build the worlds.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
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

// The same bodies set up the way a careful Bullet user would, with Bullet's stock world and
// broadphase: kinematic fragments that sleep after their first step, boxes refreshed only
// for active objects, a trigger that pairs with the fragments, and each step the trigger's
// overlaps read from the manifolds and the moving poses read back.
Result RunRaw(int fragments) {
    // Declared first, freed last: the world lets go of the bodies before they go.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    auto add = [&](const Vec3& at, const Vec3& size, int kind, bool trigger) {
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
    };
    add(Vec3(40, -0.5f, 20), Vec3(200, 1, 200), 0, false);
    for (int i = 0; i < fragments; ++i) add(FragmentPosition(i), Vec3(PIECE), 1, false);
    btRigidBody* trigger = add(HitboxPosition(0), HITBOX_SIZE, 1, true);
    std::vector<btRigidBody*> moving;
    for (int i = 0; i < DYNAMIC_BOXES; ++i) moving.push_back(add(DropPosition(i), Vec3(PIECE), 2, false));

    Result r;
    const auto warmup = Clock::now();
    for (int i = 0; i < WARMUP_STEPS; ++i) world.stepSimulation(STEP, 0);
    r.warmupMillis = std::chrono::duration<double, std::milli>(Clock::now() - warmup).count();
    std::vector<btTransform> poses(moving.size());
    int overlapping = 0, enters = 0;
    TimeSteps(
        [&](int i) {
            const Vec3 p = HitboxPosition(i + 1);
            btTransform t = trigger->getWorldTransform();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            trigger->setWorldTransform(t);
            trigger->activate(true);
            world.stepSimulation(STEP, 0);
            int now = 0;
            for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
                const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
                if (manifold->getBody0() != trigger && manifold->getBody1() != trigger) continue;
                for (int c = 0; c < manifold->getNumContacts(); ++c) {
                    if (manifold->getContactPoint(c).getDistance() <= 0) {
                        now++;
                        break;
                    }
                }
            }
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

}  // namespace

#pragma once

// Shared set-up for the physics tests: a runtime stepped one physics step per frame,
// helpers that build boxes and spheres the way content does, and a component that
// writes every contact event to a log the fixture owns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

enum class Body { None, Kinematic, Dynamic };

// Writes "<object> <event> <other object>" for every contact event it hears.
class ContactLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;  // copies of what OnCollisionEnter received
    int enters = 0, stays = 0, exits = 0;

    void OnTriggerEnter(Collider& other) override {
        enters++;
        Write("enter", other);
    }
    void OnTriggerStay(Collider& other) override {
        stays++;
        Write("stay", other);
    }
    void OnTriggerExit(Collider& other) override {
        exits++;
        Write("exit", other);
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Write("collide", *c.collider);
    }

private:
    void Write(const char* what, Collider& other) {
        if (log) log->push_back(Owner().name + " " + what + " " + other.Owner().name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    // Declared before the runtime so the teardown's exit events still have somewhere to go.
    std::vector<std::string> log;
    Runtime rt;

    void SetUp() override {
        ProjectSettings::Reset();
        Layers::ResetNames();
        Layers::SetName(8, "Building");
        Layers::SetName(9, "Debris");
        Layers::SetName(10, "Vehicle");
        Time::SetFixedDeltaTime(STEP);
    }
    void TearDown() override {
        ProjectSettings::Reset();
        Layers::ResetNames();
    }

    // Exactly one physics step per frame.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) rt.Frame(STEP);
    }

    SceneObject* Box(const std::string& name, const Vec3& position, const Vec3& size, Body body,
                     bool trigger = false, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform.SetPosition(position);
        AddBody(o, body);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    }

    SceneObject* Sphere(const std::string& name, const Vec3& position, float radius, Body body,
                        bool trigger = false, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform.SetPosition(position);
        AddBody(o, body);
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return o;
    }

    static void AddBody(SceneObject* o, Body body) {
        if (body == Body::None) return;
        auto* rb = o->AddComponent<RigidBody>();
        rb->SetIsKinematic(body == Body::Kinematic);
    }

    ContactLog* Listen(SceneObject* o) {
        auto* l = o->AddComponent<ContactLog>();
        l->log = &log;
        return l;
    }

    // Log lines that contain `part`, in order.
    std::vector<std::string> Lines(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }

    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->Owner().name);
        return out;
    }

    PhysicsWorld& World() { return rt.ActiveScene().Extension<PhysicsWorld>(); }
};

}  // namespace physics_test

/*
 * Runs one object, holding a counting component and a hookless one, from creation through three
 * frames to destruction and checks how often its hooks fired.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {
struct Counter : Component {
    int created = 0, enabled = 0, started = 0, frames = 0, destroyed = 0;
    void OnCreate() override { created++; }
    void OnEnable() override { enabled++; }
    void OnStart() override { started++; }
    void OnFrame() override { frames++; }
    void OnDestroy() override { destroyed++; }
};
struct Passive : Component {};
}  // namespace

TEST(LifecycleSmoke, BasicFrame) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("A");
    auto* c = o->AddComponent<Counter>();
    o->AddComponent<Passive>();
    EXPECT_EQ(c->created, 1);
    EXPECT_EQ(c->enabled, 1);
    rt.RunFrames(3);
    EXPECT_EQ(c->started, 1);
    EXPECT_EQ(c->frames, 3);
    // Passive overrides no hook, so Counter alone is listed.
    EXPECT_EQ(rt.HookListSize(Runtime::kFrame), 1u);
    Ref<Counter> ref(c);
    Destroy(o);
    // Destroy leaves the component reachable through its Ref; the reference turns false once the
    // next frame has run.
    EXPECT_TRUE(ref);
    rt.Frame(1 / 60.f);
    EXPECT_FALSE(ref);
}

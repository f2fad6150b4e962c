// Components hear when the children of their object change: attached, reparented away or
// destroyed.

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Destroy.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// The count is read inside the hook, so it shows whether the child list was already updated when
// the hook ran. It starts at -1 so that a hook that never ran differs from one that saw zero
// children.
struct ChildWatch : Component {
    int calls = 0;
    int childCountSeen = -1;
    void OnChildrenChanged() override {
        ++calls;
        childCountSeen = GetTransform().ChildCount();
    }
};

TEST(ChildrenChanged, AttachReparentAndDestroyReachTheParentsComponents) {
    Runtime rt;
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    auto* watchA = a->AddComponent<ChildWatch>();
    auto* watchB = b->AddComponent<ChildWatch>();

    SceneObject* child = SceneObject::Create("Child", &a->transform);
    EXPECT_EQ(watchA->calls, 1);
    EXPECT_EQ(watchA->childCountSeen, 1);

    // One move notifies both sides: A goes from one child to none, and B from none to one.
    child->transform.SetParent(&b->transform);
    EXPECT_EQ(watchA->calls, 2) << "the old parent hears it lost a child";
    EXPECT_EQ(watchA->childCountSeen, 0);
    EXPECT_EQ(watchB->calls, 1);

    child->transform.SetParent(&b->transform);
    EXPECT_EQ(watchB->calls, 1) << "the same parent again changes nothing";

    Destroy(child);
    EXPECT_EQ(watchB->calls, 1) << "deferred: still a child this frame";
    rt.RunFrames(1);
    EXPECT_EQ(watchB->calls, 2);
    EXPECT_EQ(watchB->childCountSeen, 0);

    // Moving a child's own children does not concern the grandparent.
    SceneObject* c = SceneObject::Create("C", &a->transform);
    SceneObject* d = SceneObject::Create("D", &c->transform);
    // Creating C has already raised A's count, so the baseline is taken afterwards and only the
    // move of D is measured.
    const int before = watchA->calls;
    d->transform.SetParent(nullptr);
    EXPECT_EQ(watchA->calls, before);
}

TEST(ChildrenChanged, ComponentsNotYetCreatedHearNothing) {
    Runtime rt;
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    auto* watch = parent->AddComponent<ChildWatch>();  // created when the object first activates
    SceneObject::Create("Child", &parent->transform);
    EXPECT_EQ(watch->calls, 0);
    parent->SetActive(true);
    SceneObject::Create("Second", &parent->transform);
    // One call, not two: the child attached before the first activation is not reported
    // afterwards, so a component that needs it has to look at its children itself.
    EXPECT_EQ(watch->calls, 1);
}

}  // namespace

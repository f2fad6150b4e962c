// A ragdoll switches a character between animated (kinematic bones, trigger colliders,
// animator and rig on) and physical (falling bones, solid colliders, animator and rig off),
// throwing its detachable parts off as loose copies once.
#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "game/fx/FXCharacter.h"
#include "game/fx/FXRagdoll.h"
#include "game/fx/FXUtils.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using namespace world_test;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vec3;

// A figure of three boxes: hips, a torso on a ball joint, a head with a hat; the hat has a body
// of its own and an FXUtils the loose copy loses.
json Figure() {
    // The ragdoll lists three bodies, while the hat's own body is a fourth that is not listed; the
    // FindObjects test depends on that difference. The bones start kinematic with trigger
    // colliders, so switching on has something to change. The torso box is 0.6 high, so the anchor
    // at -0.3 lies on its lower face: 1.4 - 0.3 = 1.1, just above the top of the hips at 0.9 +
    // 0.15 = 1.05.
    return json::parse(R"({
      "name": "Worker",
      "components": [
        { "type": "FXCharacter", "animator": { "ref": ".", "component": "Animator" } },
        { "type": "Animator" },
        { "type": "Rig" },
        { "type": "FXRagdoll", "animator": { "ref": ".", "component": "Animator" },
          "rigBuilder": { "ref": ".", "component": "Rig" }, "rigRoot": "Rig",
          "rigidbodies": [ { "ref": "Rig/Hips", "component": "RigidBody" }, { "ref": "Rig/Torso", "component": "RigidBody" },
                           { "ref": "Rig/Head", "component": "RigidBody" } ],
          "detachableObjects": [ "Rig/Head/Hat" ] } ],
      "children": [ { "name": "Rig", "children": [
        { "name": "Hips", "layer": "Ragdoll", "position": [0, 0.9, 0],
          "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 2 },
                          { "type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.3, 0.25] } ] },
        { "name": "Torso", "layer": "Ragdoll", "position": [0, 1.4, 0],
          "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 2 },
                          { "type": "BoxCollider", "isTrigger": true, "size": [0.45, 0.6, 0.25] },
                          { "type": "ConeTwistJoint", "connectedBody": { "ref": "Rig/Hips", "component": "RigidBody" },
                            "anchor": [0, -0.3, 0], "axis": [0, 1, 0] } ] },
        { "name": "Head", "layer": "Ragdoll", "position": [0, 1.9, 0],
          "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 1 },
                          { "type": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3] } ],
          "children": [ { "name": "Hat", "position": [0, 0.25, 0],
            "components": [ { "type": "RigidBody", "isKinematic": true, "mass": 0.2 },
                            { "type": "BoxCollider", "size": [0.4, 0.1, 0.4] },
                            { "type": "FXUtils", "enableAutoDestroy": true, "autoDestroyTime": 0.5 } ] } ] } ] } ]
    })");
}

// Each test starts from a freshly spawned figure and flips its ragdoll through SetEnableRagdoll or
// the other writers. State that the switch sets itself is checked right after the call; frames are
// run where falling has to be seen. Bones are looked up under the figure's Rig, loose hats among
// the scene's roots.
class RagdollTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SpawnGame();
        worker = SpawnJson(Figure());
        ragdoll = worker->GetComponent<game::FXRagdoll>();
        ASSERT_NE(ragdoll, nullptr);
        // This is the original hat, which stays in the figure's hierarchy; the switch hides and
        // shows it. Loose copies are found through Hats() instead.
        hat = &worker->transform.Find("Rig/Head/Hat")->Owner();
        // The figure goes through one frame before a test touches it.
        Frames(1);
    }
    RigidBody* Bone(const char* name) {
        // The name is a path below Rig: "Hips" looks up "Rig/Hips". The result is null once the
        // bone's body has been removed.
        return worker->transform.Find(std::string("Rig/") + name)->Owner().GetComponent<RigidBody>();
    }
    // Loose copies of the hat at the scene's root.
    std::vector<SceneObject*> Hats() {
        std::vector<SceneObject*> out;
        // Looking at the roots alone keeps the original out of the list, because it hangs under
        // the head.
        for (SceneObject* r : rt->ActiveScene().Roots())
            if (r->name == "Hat") out.push_back(r);
        return out;
    }

    SceneObject* worker = nullptr;
    SceneObject* hat = nullptr;
    game::FXRagdoll* ragdoll = nullptr;
};

TEST_F(RagdollTest, UntilFirstWrittenTheBonesKeepTheirSetUp) {
    EXPECT_FALSE(ragdoll->EnableRagdoll());
    EXPECT_TRUE(Bone("Hips")->IsKinematic());
    EXPECT_TRUE(Bone("Hips")->Owner().GetComponent<engine::Collider>()->IsTrigger());
    const Vec3 head = Bone("Head")->GetTransform().Position();
    Frames(30);
    // Exact equality is intended: a kinematic bone that nothing moves must not drift at all in 30
    // frames.
    EXPECT_EQ(Bone("Head")->GetTransform().Position(), head);
}

TEST_F(RagdollTest, SwitchingOnLetsTheBonesFallAndStopsTheAnimation) {
    // Kept as the reference for the drop, so the check does not depend on where the figure was
    // spawned.
    const Vec3 head = Bone("Head")->GetTransform().Position();
    ragdoll->SetEnableRagdoll(true);
    EXPECT_TRUE(ragdoll->EnableRagdoll());
    for (const char* name : {"Hips", "Torso", "Head"}) {
        SCOPED_TRACE(name);
        // No frame has run since the switch, so the bodies and colliders must have changed within
        // the call.
        EXPECT_FALSE(Bone(name)->IsKinematic());
        EXPECT_FALSE(Bone(name)->Owner().GetComponent<engine::Collider>()->IsTrigger());
    }
    // The ragdoll's own flags must agree with what it wrote to the bones.
    EXPECT_FALSE(ragdoll->IsKinematic());
    EXPECT_FALSE(ragdoll->IsTrigger());
    EXPECT_FALSE(ragdoll->animator->Enabled());
    EXPECT_FALSE(ragdoll->rigBuilder->Enabled());
    // Time for physics to act. The head must then be more than 0.3 below its start, while the
    // torso, set up 0.5 above the hips, must stay within 0.8 of them.
    Frames(20);
    EXPECT_LT(Bone("Head")->GetTransform().Position().y, head.y - 0.3f);
    // The torso hangs on to the hips by its joint.
    EXPECT_LT(
        glm::distance(Bone("Torso")->GetTransform().Position(), Bone("Hips")->GetTransform().Position()),
        0.8f);
}

TEST_F(RagdollTest, DetachablePartsFlyOffAsLooseCopiesOnce) {
    // Read before the switch, since this is where the copy has to appear.
    const Vec3 where = hat->transform.Position();
    ragdoll->SetEnableRagdoll(true);
    std::vector<SceneObject*> hats = Hats();
    ASSERT_EQ(hats.size(), 1u);
    SceneObject* copy = hats[0];
    // The original is hidden rather than destroyed, which is what lets switching off show it
    // again.
    EXPECT_FALSE(hat->ActiveSelf());
    EXPECT_LT(glm::distance(copy->transform.Position(), where), 1e-5f);
    // The hat's body is kinematic in the set-up, so the switch must have released the copy's body
    // for it to fall.
    EXPECT_FALSE(copy->GetComponent<RigidBody>()->IsKinematic());
    // Its effect controller is gone, so it does not remove itself.
    Frames(1);
    // The figure gives the hat an FXUtils with auto-destroy after 0.5. A copy that kept it could
    // vanish during the 60 frames below, where it is still expected to exist.
    EXPECT_EQ(copy->GetComponent<game::FXUtils>(), nullptr);
    // Again: the part is hidden already, nothing more is copied.
    ragdoll->SetEnableRagdoll(true);
    EXPECT_EQ(Hats().size(), 1u);
    Frames(60);
    EXPECT_LT(copy->transform.Position().y, where.y - 1);
    EXPECT_EQ(Hats().size(), 1u);
}

TEST_F(RagdollTest, SwitchingOffAnimatesAgainAndShowsThePartsWhileCopiesStay) {
    ragdoll->SetEnableRagdoll(true);
    // Lets the figure fall for a while, so that switching off happens in the middle of the motion.
    Frames(10);
    ragdoll->SetEnableRagdoll(false);
    EXPECT_TRUE(Bone("Hips")->IsKinematic());
    EXPECT_TRUE(Bone("Head")->Owner().GetComponent<engine::Collider>()->IsTrigger());
    EXPECT_TRUE(ragdoll->animator->Enabled());
    EXPECT_TRUE(ragdoll->rigBuilder->Enabled());
    // The original is visible again while the earlier copy still lies in the scene, so two hats
    // exist from here on.
    EXPECT_TRUE(hat->ActiveSelf());
    EXPECT_EQ(Hats().size(), 1u);
}

TEST_F(RagdollTest, ThePropertyWritersStoreAndApplyToEveryBone) {
    ragdoll->SetLayerName("Debris");
    // Both writers are used while the ragdoll is off; the bones must take the values without a
    // switch and without a frame in between.
    ragdoll->SetCollisionDetecionMode(RigidBody::CollisionDetection::Continuous);
    EXPECT_EQ(ragdoll->LayerName(), "Debris");
    for (const char* name : {"Hips", "Torso", "Head"}) {
        EXPECT_EQ(Bone(name)->Owner().Layer(), engine::Layers::NameToLayer("Debris"));
        EXPECT_EQ(Bone(name)->CollisionDetectionMode(), RigidBody::CollisionDetection::Continuous);
    }
    // An unknown layer is stored but moves nothing.
    ragdoll->SetLayerName("No Such Layer");
    EXPECT_EQ(Bone("Hips")->Owner().Layer(), engine::Layers::NameToLayer("Debris"));
}

TEST_F(RagdollTest, FindObjectsListsEveryBodyUnderTheRootInHierarchyOrder) {
    // Both the list and the animator were filled from the set-up, so they are emptied first;
    // whatever is there afterwards was put there by FindObjects.
    ragdoll->rigidbodies.clear();
    ragdoll->animator = nullptr;
    ragdoll->FindObjects();
    ASSERT_EQ(ragdoll->rigidbodies.size(), 4u);  // the hat has a body too
    EXPECT_EQ(ragdoll->rigidbodies[0].Get(), Bone("Hips"));
    EXPECT_EQ(ragdoll->rigidbodies[2].Get(), Bone("Head"));
    // A parent comes before its child, so the hat follows the head.
    EXPECT_EQ(ragdoll->rigidbodies[3].Get(), hat->GetComponent<RigidBody>());
    EXPECT_EQ(ragdoll->animator.Get(), worker->GetComponent<engine::Animator>());
}

TEST_F(RagdollTest, RemoveAllStripsTheBonesAtOnce) {
    // The object has to be fetched before the removal, because Bone() reaches it through the
    // RigidBody that RemoveAll takes away. The torso is the bone to look at, since it has a body,
    // a collider and a joint.
    SceneObject& torso = Bone("Torso")->Owner();
    ragdoll->RemoveAll();
    EXPECT_EQ(torso.GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(torso.GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(torso.GetComponent<engine::Joint>(), nullptr);
    // The engine must also be able to go on running with the stripped bones.
    Frames(2);
}

TEST_F(RagdollTest, TheSwitchIsACallDesignersBind) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("FXRagdoll");
    ASSERT_NE(type, nullptr);
    // The method is looked up by name and its argument passed as a MethodArg, with no direct C++
    // call to the setter.
    type->FindMethod("SetEnableRagdoll")->invoke(type->Self(ragdoll), engine::MethodArg(true));
    EXPECT_TRUE(ragdoll->EnableRagdoll());
    // Both components name the Animator on the worker itself, so their references must have
    // resolved to the same object.
    EXPECT_EQ(worker->GetComponent<game::FXCharacter>()->animator.Get(), ragdoll->animator.Get());
}

}  // namespace

/*
 * Builds hinges, cone-twist chains and fixed joints out of real bodies, steps the simulation and
 * checks that the joined ends stay together, limits hold and breaking works. Joints are set up
 * first and show up as constraints in the physics world after a step, so tests step once before
 * they count constraints or push a body. Tests that loop over cases share one runtime, so each
 * case destroys its objects and steps again before the next begins. The replay test instead makes
 * a fresh runtime for each run, and the content test gets its joints from JSON and a clone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // Distance from one joint to the next, in world units. The collider is made shorter than this,
    // so anchors are worked out from LINK and not from the box size.
    static constexpr float LINK = 0.5f;

    // A chain of links hanging straight down from a point fixed in the world at `top`, each
    // joined to the one above at their shared end by a cone-twist joint.
    std::vector<SceneObject*> Chain(const Vec3& top, int links, float swing, float twist) {
        std::vector<SceneObject*> chain;
        for (int i = 0; i < links; ++i) {
            // Link i is centred (i + 0.5) lengths below top: with top at y = 6 the first sits at
            // 5.75 and the second at 5.25. The box is 0.45 tall on a 0.5 pitch, which leaves a
            // 0.05 gap so that neighbours do not start in contact.
            SceneObject* link = Box("Link" + std::to_string(i), top - Vec3(0, LINK * (float(i) + 0.5f), 0),
                                    Vec3(0.1f, LINK * 0.9f, 0.1f), Body::Dynamic);
            auto* joint = link->AddComponent<ConeTwistJoint>();
            // The anchor is in the link's own space, half a length up. For the second link that is
            // 5.25 + 0.25 = 5.5, which is also the lower end of the first.
            joint->SetAnchor(Vec3(0, LINK * 0.5f, 0));
            // The twist axis runs down the link, and the swing axis must be perpendicular to it.
            // TwistBetween relies on this by measuring the turn about local y.
            joint->SetAxis(Vec3(0, -1, 0));
            joint->SetSwingAxis(Vec3(1, 0, 0));
            joint->SetSwing1(swing);
            joint->SetSwing2(swing);
            joint->SetTwist(twist);
            // The first link gets no connected body, which ties it to the world. That is why a
            // chain of n links makes n constraints and not n - 1.
            if (i > 0) joint->SetConnectedBody(chain.back()->GetComponent<RigidBody>());
            chain.push_back(link);
        }
        return chain;
    }

    // Where a link's upper and lower ends are now.
    static Vec3 TopOf(const SceneObject* link) {
        return link->transform.TransformPoint(Vec3(0, LINK * 0.5f, 0));
    }
    static Vec3 BottomOf(const SceneObject* link) {
        return link->transform.TransformPoint(Vec3(0, -LINK * 0.5f, 0));
    }

    // The angle between two links' long axes, in degrees.
    static float Bend(const SceneObject* upper, const SceneObject* lower) {
        const Vec3 a = upper->transform.Rotation() * Vec3(0, 1, 0);
        const Vec3 b = lower->transform.Rotation() * Vec3(0, 1, 0);
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos
        // returns NaN; the clamp prevents that.
        return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    }

    // How far a link is turned about its own long axis against the one above, in degrees.
    static float TwistBetween(const Quat& upper, const Quat& lower) {
        // The relative rotation is split into swing and twist, and its y and w parts alone give
        // the twist about y. A pure 10 degree turn has y = sin 5 and w = cos 5, so twice the
        // arctangent gives 10 back. The sign is dropped because the limit is the same both ways.
        const Quat rel = glm::inverse(upper) * lower;
        return std::fabs(glm::degrees(2 * std::atan2(rel.y, rel.w)));
    }
};

TEST_F(JointTest, APendulumOnAHingeStaysWithinItsLimits) {
    struct Case {
        const char* what;
        bool limits;
        float push;             // sideways speed given to the bob at rest below the pivot
        float lowest, highest;  // the angles it must stay between
        float reaches;          // an angle it must get to (its sign tells the side)
    };
    // Unlimited, a push of 5 takes a 2-unit pendulum up to about 69 degrees each way.
    const Case cases[] = {
        {"free, pushed one way", false, 5, -75, 75, 60},
        {"free, pushed the other way", false, -5, -75, 75, -60},
        {"limited, pushed towards the upper limit", true, 5, -30, 45, 40},
        {"limited, pushed towards the lower limit", true, -5, -30, 45, -26},
    };
    const float tolerance = 3;  // Bullet's limits give a little under a hard hit
    for (const Case& c : cases) {
        SceneObject* bob = Box("Bob", Vec3(0, 3, 0), Vec3(0.4f), Body::Dynamic);
        auto* hinge = bob->AddComponent<HingeJoint>();
        hinge->SetAnchor(Vec3(0, 2, 0));  // the pivot, two units above the bob
        hinge->SetAxis(Vec3(0, 0, 1));
        // The limits below are set in the free cases too, so those cases also show that the
        // numbers have no effect until this switch is on.
        hinge->SetUseLimits(c.limits);
        hinge->SetLowerLimit(-30);
        hinge->SetUpperLimit(45);
        // The step creates the constraint while the bob still hangs at rest, which makes that pose
        // angle 0. Pushing before it would move the bob away from the pose being checked.
        Steps(1);
        ASSERT_TRUE(hinge->IsConnected()) << c.what;
        EXPECT_NEAR(hinge->Angle(), 0, 1e-3f) << c.what;
        bob->GetComponent<RigidBody>()->SetVelocity(Vec3(c.push, 0, 0));

        float lo = 0, hi = 0;
        // 150 steps of 0.02 s make 3 s, long enough for the bob to swing out, come back and reach
        // its far side, so both extremes get recorded.
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            lo = std::min(lo, hinge->Angle());
            hi = std::max(hi, hinge->Angle());
            // The hinge holds the bob on its circle about the pivot, in its plane.
            ASSERT_NEAR(glm::length(bob->transform.Position() - Vec3(0, 5, 0)), 2.0f, 0.02f)
                << c.what << " " << i;
            ASSERT_NEAR(bob->transform.Position().z, 0.0f, 1e-3f) << c.what;
        }
        EXPECT_GE(lo, c.lowest - tolerance) << c.what;
        EXPECT_LE(hi, c.highest + tolerance) << c.what;
        // The range checks alone would pass for a bob that never moved, so the swing must also get
        // far enough on the pushed side. A positive angle is compared with the highest seen, a
        // negative one with the lowest.
        if (c.reaches > 0) {
            EXPECT_GE(hi, c.reaches) << c.what;
        } else {
            EXPECT_LE(lo, c.reaches) << c.what;
        }
        Destroy(bob);
        Steps(1);
    }
}

TEST_F(JointTest, AChainOfConeTwistLinksHangsWithinItsLimits) {
    struct Case {
        const char* what;
        float swing, twist;
    };
    // Bullet's cone limits give a few degrees under a hard kick before they push back.
    const float tolerance = 4;
    // The second case has limits too wide to matter and acts as the control: the same kick must
    // bend it further than the limited chain is allowed to go.
    for (const Case& c : {Case{"limited", 20, 10}, Case{"nearly free", 170, 170}}) {
        const Vec3 top(0, 6, 0);
        std::vector<SceneObject*> chain = Chain(top, 5, c.swing, c.twist);
        Steps(1);
        EXPECT_EQ(World().ConstraintCount(), 5) << c.what;

        // Kicked sideways at the bottom and spun about its length, then left to swing.
        auto* bottom = chain.back()->GetComponent<RigidBody>();
        bottom->SetVelocity(Vec3(3, 0, 0));
        bottom->SetAngularVelocity(Vec3(0, 5, 0));
        float maxBend = 0, maxTwist = 0;
        for (int step = 0; step < 300; ++step) {
            // Joints are checked after each step, not just at the end, so a link that comes apart
            // briefly and snaps back still fails.
            Steps(1);
            ASSERT_LT(glm::length(TopOf(chain[0]) - top), 0.03f)
                << c.what << ": it hangs from its point, step " << step;
            for (size_t i = 1; i < chain.size(); ++i) {
                ASSERT_LT(glm::length(TopOf(chain[i]) - BottomOf(chain[i - 1])), 0.03f)
                    << c.what << ": links " << i - 1 << " and " << i << " stay joined, step " << step;
                maxBend = std::max(maxBend, Bend(chain[i - 1], chain[i]));
                maxTwist = std::max(maxTwist, TwistBetween(chain[i - 1]->transform.Rotation(),
                                                           chain[i]->transform.Rotation()));
            }
        }
        // For the limited case the greatest bend must lie above 10 and at most at 24 degrees, and
        // the twist at most at 14. The lower bound proves that the kick really tested the limit.
        if (c.swing < 90) {
            EXPECT_GT(maxBend, c.swing * 0.5f) << c.what << ": the kick bent the chain";
            EXPECT_LE(maxBend, c.swing + tolerance) << c.what;
            EXPECT_LE(maxTwist, c.twist + tolerance) << c.what;
        } else {
            EXPECT_GT(maxBend, 20 + tolerance) << c.what << ": the same kick bends a free chain further";
        }
        // At rest the five links end 2.5 below top, so 1.5 leaves room for a chain that is still
        // swinging.
        EXPECT_LT(BottomOf(chain.back()).y, top.y - 1.5f) << c.what << ": it still hangs";
        for (SceneObject* link : chain) Destroy(link);
        Steps(1);
    }
}

TEST_F(JointTest, LosingABodyTakesItsJointsAwayWithoutACrash) {
    struct Case {
        const char* what;
        std::function<void(std::vector<SceneObject*>&)> act;
        int constraintsLeft;
        bool lowerBroken;  // the joint of the link below the middle one
        bool lowerFalls;
    };
    // A joint counts as a constraint while both of its ends are usable. Losing link 2 or its body
    // therefore removes two of the four, its own and the one from link 3, while losing one joint
    // removes one. Destroying a body breaks the joint that pointed at it; switching things off
    // leaves the joint unbroken, since they may come back.
    const Case cases[] = {
        {"the middle link destroyed", [](std::vector<SceneObject*>& chain) { Destroy(chain[2]); }, 2, true,
         true},
        {"the middle link's body destroyed",
         [](std::vector<SceneObject*>& chain) { Destroy(chain[2]->GetComponent<RigidBody>()); }, 2, true,
         true},
        {"the middle link's joint destroyed",
         [](std::vector<SceneObject*>& chain) { Destroy(chain[2]->GetComponent<Joint>()); }, 3, false, true},
        {"the middle link switched off", [](std::vector<SceneObject*>& chain) { chain[2]->SetActive(false); },
         2, false, true},
        {"the lower link's joint switched off",
         [](std::vector<SceneObject*>& chain) { chain[3]->GetComponent<Joint>()->SetEnabled(false); }, 3,
         false, true},
    };
    for (const Case& c : cases) {
        std::vector<SceneObject*> chain = Chain(Vec3(0, 6, 0), 4, 30, 20);
        // Some actions destroy a link, after which the raw pointers in chain must not be used to
        // find out whether it still exists. These references test false once their object is gone,
        // so the clean-up below can skip it.
        const std::vector<Ref<SceneObject>> links(chain.begin(), chain.end());
        Steps(20);
        ASSERT_EQ(World().ConstraintCount(), 4) << c.what;
        c.act(chain);
        Steps(1);
        EXPECT_EQ(World().ConstraintCount(), c.constraintsLeft) << c.what;
        // No case destroys link 3 or its joint, so this lookup is valid in all of them. It asks
        // for the base type and finds the cone-twist joint.
        auto* lowerJoint = chain[3]->GetComponent<Joint>();
        EXPECT_EQ(lowerJoint->IsBroken(), c.lowerBroken) << c.what;
        // Height is taken one step after the action. Free fall over the next 20 steps, 0.4 s,
        // covers about 0.78, well past the 0.3 that counts as falling.
        const float y = chain[3]->transform.Position().y;
        Steps(20);
        EXPECT_EQ(chain[3]->transform.Position().y < y - 0.3f, c.lowerFalls) << c.what;
        EXPECT_LT(glm::length(TopOf(chain[0]) - Vec3(0, 6, 0)), 0.03f) << c.what << ": the top still hangs";
        for (const Ref<SceneObject>& link : links)
            if (link) Destroy(link.Get());
        Steps(1);
        EXPECT_EQ(World().ConstraintCount(), 0) << c.what;
    }
}

TEST_F(JointTest, AJointWaitsForADisabledBodyAndComesBack) {
    std::vector<SceneObject*> chain = Chain(Vec3(0, 6, 0), 3, 30, 20);
    Steps(10);
    // Remembered because the last link starts to fall as soon as the one above it is switched off.
    const Vec3 before = chain[2]->transform.Position();
    chain[1]->SetActive(false);
    Steps(1);
    // Switching off the middle link suspends two joints: its own, and the one that the last link
    // has to it.
    EXPECT_EQ(World().ConstraintCount(), 1) << "only the top link still hangs";
    EXPECT_FALSE(chain[2]->GetComponent<Joint>()->IsBroken());
    // Put back where it hung, it joins the chain again.
    chain[2]->transform.SetPosition(before);
    // The speed gained while falling is cleared as well, so the link is at rest when the joint
    // forms again.
    chain[2]->GetComponent<RigidBody>()->SetVelocity(Vec3(0));
    chain[1]->SetActive(true);
    Steps(30);
    EXPECT_EQ(World().ConstraintCount(), 3);
    EXPECT_LT(glm::length(TopOf(chain[2]) - BottomOf(chain[1])), 0.03f);
}

TEST_F(JointTest, AFixedJointHoldsUntilItsBreakForce) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // A 1 kg block hanging from the world weighs 9.81 N.
    for (const Case& c : {Case{0, false}, Case{1000, false}, Case{2, true}}) {
        SceneObject* block = Box("Block", Vec3(0, 4, 0), Vec3(0.5f), Body::Dynamic);
        auto* joint = block->AddComponent<FixedJoint>();
        joint->SetBreakForce(c.breakForce);
        Steps(50);
        EXPECT_EQ(joint->IsBroken(), c.breaks) << c.breakForce;
        // 50 steps are 1 s, in which a released block falls about 4.9, so y = 3.5 separates
        // falling from holding clearly.
        EXPECT_EQ(block->transform.Position().y < 3.5f, c.breaks) << c.breakForce;
        if (!c.breaks) {
            EXPECT_NEAR(block->transform.Position().y, 4.0f, 0.01f) << c.breakForce;
        }
        Destroy(block);
        Steps(1);
    }
}

TEST_F(JointTest, JointsReplayTheSameWay) {
    auto play = []() {
        std::vector<Vec3> out;
        // Each run owns its runtime, so nothing carries over from the first to the second. Frames
        // must go through run here, because Steps advances the fixture's runtime instead.
        Runtime run;
        Time::SetFixedDeltaTime(STEP);
        std::vector<SceneObject*> chain;
        for (int i = 0; i < 4; ++i) {
            SceneObject* link = SceneObject::Create("Link");
            // The links start in a level row with the first pinned at its left end, so the whole
            // chain swings down and the joints work hard for 4 s.
            link->transform.SetPosition(Vec3(0.5f * float(i), 5, 0));
            link->AddComponent<RigidBody>();
            link->AddComponent<BoxCollider>()->SetSize(Vec3(0.45f, 0.1f, 0.1f));
            auto* joint = link->AddComponent<ConeTwistJoint>();
            joint->SetAnchor(Vec3(-0.25f, 0, 0));
            if (i > 0) joint->SetConnectedBody(chain.back()->GetComponent<RigidBody>());
            chain.push_back(link);
        }
        for (int i = 0; i < 200; ++i) run.Frame(STEP);
        for (SceneObject* link : chain) out.push_back(link->transform.Position());
        return out;
    };
    // Positions are compared for exact equality, without a tolerance: any difference in the order
    // of solving would show up here.
    EXPECT_EQ(play(), play());
}

TEST_F(JointTest, JointsComeFromContentAndFollowACloneToItsCopy) {
    const Template figure("test/figure", "inline", nlohmann::json::parse(R"({
      "name": "Figure",
      "children": [
        { "name": "Torso", "position": [0, 2, 0],
          "components": [ { "type": "RigidBody", "isKinematic": true }, { "type": "BoxCollider", "size": [0.6, 1, 0.3] } ] },
        { "name": "Arm", "position": [0.6, 2, 0],
          "components": [
            { "type": "RigidBody", "mass": 2 },
            { "type": "BoxCollider", "size": [0.5, 0.15, 0.15] },
            { "type": "HingeJoint", "connectedBody": { "ref": "Torso", "component": "RigidBody" },
              "anchor": [-0.3, 0, 0], "axis": [0, 0, 1], "useLimits": true, "lowerLimit": -80, "upperLimit": 10,
              "breakForce": 500 } ] }
      ]
    })"));
    SceneObject* first = Spawn(&figure);
    ASSERT_NE(first, nullptr);
    // Cloned before the first step, so neither figure has been simulated yet. The copy's hinge
    // must refer to the copy's own Torso, which the loop below checks for both roots.
    SceneObject* copy = Clone(*first);
    // Moved aside so that the two figures do not collide.
    copy->transform.SetPosition(Vec3(5, 0, 0));
    Steps(100);
    // One hinge per figure.
    EXPECT_EQ(World().ConstraintCount(), 2);
    for (SceneObject* root : {first, copy}) {
        SceneObject* arm = &root->transform.Find("Arm")->Owner();
        SceneObject* torso = &root->transform.Find("Torso")->Owner();
        auto* hinge = arm->GetComponent<HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->ConnectedBody().Get(), torso->GetComponent<RigidBody>()) << root->name;
        EXPECT_EQ(hinge->BreakForce(), 500);
        // The arm points along +x from its pivot, and falling turns it clockwise about +z, which
        // is why the angle comes out negative.
        EXPECT_TRUE(hinge->IsConnected()) << root->name;
        // The arm drops from level until the lower limit holds it, 80 degrees down.
        EXPECT_NEAR(hinge->Angle(), -80, 4) << root->name;
        // The pivot in world space: the arm's anchor at 0.6 - 0.3 = 0.3 from the torso's centre.
        // The arm's own centre must stay 0.3 from it whatever the angle.
        const Vec3 shoulder = torso->transform.Position() + Vec3(0.3f, 0, 0);
        EXPECT_NEAR(glm::length(arm->transform.Position() - shoulder), 0.3f, 0.02f) << root->name;
    }
}

TEST_F(JointTest, BadJointsAreRefusedWithAReason) {
    SceneObject* lone = SceneObject::Create("Lone");
    auto* joint = lone->AddComponent<HingeJoint>();
    // Starts after the joint is added, so the count below covers just the three refused values and
    // the missing body.
    LogCapture capture;
    joint->SetAxis(Vec3(0));
    joint->SetBreakForce(-1);
    joint->SetLowerLimit(400);
    Steps(2);
    // A refused value leaves the earlier one in place, here the defaults: axis x, break force 0
    // and lower limit -45.
    EXPECT_EQ(joint->Axis(), Vec3(1, 0, 0));
    EXPECT_EQ(joint->BreakForce(), 0);
    EXPECT_EQ(joint->LowerLimit(), -45);
    EXPECT_FALSE(joint->IsConnected());
    // Three setters log one error each, and the missing body adds one although two steps ran, so
    // it is not repeated on every step. ASSERT guards the index 3 used next.
    ASSERT_EQ(capture.Errors().size(), 4u);
    EXPECT_NE(capture.Errors()[3].find("needs a RigidBody"), std::string::npos) << capture.Errors()[3];

    // Given a body later, it connects.
    lone->AddComponent<RigidBody>();
    lone->AddComponent<SphereCollider>();
    // The joint is not touched again: it picks up the new body by itself on the next step.
    Steps(1);
    EXPECT_TRUE(joint->IsConnected());
}

}  // namespace
}  // namespace physics_test

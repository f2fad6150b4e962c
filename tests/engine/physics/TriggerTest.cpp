/*
 * Checks which trigger and collision events reach which components, in what order and at what
 * moment. A test builds objects, attaches ContactLog listeners with Listen, advances with Steps
 * and then filters the shared log with Lines, which picks the lines containing a text. A line
 * reads as hearer, event, other object, so a leading or trailing space in the filter selects the
 * side. Many tests clear the log between phases so that they judge just the events since then. The
 * remaining checks look at the contact data, and at how many pairs and Bullet objects the world
 * still holds.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/core/Destroy.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {};

// Which pairs report anything: a trigger needs a body on one side (kinematic counts);
// solid contacts need a dynamic body. The two shapes overlap from the start.
TEST_F(TriggerTest, PairRules) {
    struct Case {
        Body aBody;
        bool aTrigger;
        Body bBody;
        bool bTrigger;
        const char* expected;  // what A hears first, or "" for nothing
    };
    const Case cases[] = {
        {Body::Kinematic, true, Body::Kinematic, false, "A enter B"},   // hitbox and intact fragment
        {Body::None, true, Body::Kinematic, false, "A enter B"},        // zone and vehicle
        {Body::None, true, Body::Dynamic, false, "A enter B"},          // zone and falling item
        {Body::Kinematic, true, Body::Kinematic, true, "A enter B"},    // two triggers, one body
        {Body::None, true, Body::None, true, ""},                       // two static triggers
        {Body::None, true, Body::None, false, ""},                      // static trigger, static wall
        {Body::Kinematic, false, Body::Kinematic, false, ""},           // two resting fragments
        {Body::Kinematic, false, Body::None, false, ""},                // fragment on the ground
        {Body::Dynamic, false, Body::None, false, "A collide B"},       // debris on the ground
        {Body::Dynamic, false, Body::Kinematic, false, "A collide B"},  // debris on a fragment
    };
    int i = 0;
    for (const Case& c : cases) {
        // Puts the row's index into failure messages, as the table has no names.
        SCOPED_TRACE(i++);
        // Also drops the exits that the previous row's objects sent while being destroyed.
        log.clear();
        SceneObject* a = Box("A", Vec3(0), Vec3(1), c.aBody, c.aTrigger);
        SceneObject* b = Box("B", Vec3(0.5f, 0.2f, 0), Vec3(1), c.bBody, c.bTrigger);
        // Without this a dynamic body would start to fall, and the pair would no longer be just
        // the overlap set up here.
        for (SceneObject* o : {a, b})
            if (auto* rb = o->GetComponent<RigidBody>()) rb->SetUseGravity(false);
        Listen(a);
        Listen(b);
        Steps(3);
        // The trailing space keeps the lines A heard: "B enter A" ends in A and doesn't match.
        const auto heard = Lines("A ");
        if (std::string(c.expected).empty()) {
            // The message is built only when the check fails, so front() isn't called on an empty
            // log.
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.front(), c.expected);
            // B hears the mirror image.
            std::string mirror = c.expected;
            // For example "A enter B" becomes "B enter B" here and "B enter A" after the next
            // line.
            mirror.replace(0, 1, "B");
            mirror.back() = 'A';
            EXPECT_EQ(Lines("B ").front(), mirror);
        }
        Destroy(a);
        Destroy(b);
        // Destruction waits for the end of a frame, so one more step clears the scene before the
        // next row puts new boxes in the same place.
        Steps(1);
    }
}

TEST_F(TriggerTest, KinematicHitboxSweepingRestingFragments) {
    // Three intact fragments in a row, a trigger hitbox on a kinematic body moved by code.
    for (int k = 0; k < 3; ++k) {
        SceneObject* f = Box("F" + std::to_string(k), Vec3(2.0f * k, 0, 0), Vec3(1), Body::Kinematic);
        f->SetLayer(8);
        Listen(f);
    }
    // Starting at -3.1 with moves of 0.25 keeps the centre distance from being exactly 1, where
    // touching and apart would be hard to tell.
    SceneObject* hitbox = Box("Hitbox", Vec3(-3.1f, 0, 0), Vec3(1), Body::Kinematic, true);
    ContactLog* hits = Listen(hitbox);
    Steps(120);  // the fragments fall asleep; the hitbox has not touched anything yet
    EXPECT_TRUE(log.empty());

    std::vector<std::string> insideAtStep;
    for (int step = 0; step < 40; ++step) {
        hitbox->transform.Translate(Vec3(0.25f, 0, 0), true);
        // Keeps the checks below to the events of this one step.
        log.clear();
        Steps(1);
        const float x = hitbox->transform.Position().x;
        for (int k = 0; k < 3; ++k) {
            // Both boxes are 1 wide, so they overlap while their centres are less than 1 apart
            // along x.
            const bool inside = std::fabs(x - 2.0f * k) < 1.0f;
            const std::string name = "F" + std::to_string(k);
            // The first step of an overlap reports enter and the later ones stay, so either counts
            // as being inside.
            const bool heard =
                !Lines("Hitbox enter " + name).empty() || !Lines("Hitbox stay " + name).empty();
            EXPECT_EQ(heard, inside) << name << " at hitbox x " << x;
            // The fragment's own components hear the hitbox too.
            const bool fragmentHeard =
                !Lines(name + " enter Hitbox").empty() || !Lines(name + " stay Hitbox").empty();
            EXPECT_EQ(fragmentHeard, inside) << name;
        }
    }
    EXPECT_EQ(hits->enters, 3);
    EXPECT_EQ(hits->exits, 3);
    // A fragment is overlapped on eight steps, F0 for instance from x = -0.85 to 0.9. One of them
    // is the enter, which leaves about seven stays each, well above this bound.
    EXPECT_GT(hits->stays, 3 * 4);
}

TEST_F(TriggerTest, EventsOfOneStepComeInCreationOrder) {
    // Created C, A, B but laid out A, B, C along the sweep: the order is by creation.
    SceneObject* hitbox = Box("Hitbox", Vec3(-10, 0, 0), Vec3(4, 1, 1), Body::Kinematic, true);
    Listen(hitbox);
    Box("C", Vec3(1.2f, 0, 0), Vec3(1), Body::Kinematic);
    Box("A", Vec3(-1.2f, 0, 0), Vec3(1), Body::Kinematic);
    Box("B", Vec3(0, 0, 0), Vec3(1), Body::Kinematic);
    Steps(2);
    // One jump covers x from -2 to 2 and so reaches the three boxes in the same step. Sorting by
    // position would give A, B, C instead.
    hitbox->transform.SetPosition(Vec3(0));
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Hitbox enter C", "Hitbox enter A", "Hitbox enter B"}));
}

TEST_F(TriggerTest, StaticZoneAndMovingKinematicVehicle) {
    SceneObject* zone = Box("Zone", Vec3(0, 0.1f, 0), Vec3(4, 0.2f, 4), Body::None, true);
    Listen(zone);
    SceneObject* vehicle = Box("Vehicle", Vec3(-8, 0.5f, 0), Vec3(2, 1, 3), Body::Kinematic);
    vehicle->SetLayer(10);
    Listen(vehicle);
    Steps(5);
    EXPECT_TRUE(log.empty());

    // Drive in and park for four seconds: long enough for Bullet to put both to sleep.
    for (int i = 0; i < 40; ++i) {
        // Forty moves of 0.2 bring the vehicle from x = -8 to 0, the middle of the zone. The same
        // loop further down takes it out to x = 8.
        vehicle->transform.Translate(Vec3(0.2f, 0, 0), true);
        Steps(1);
    }
    // The zone was created first, so its line comes first within the pair.
    ASSERT_EQ(Lines("enter"), (std::vector<std::string>{"Zone enter Vehicle", "Vehicle enter Zone"}));
    log.clear();
    Steps(200);
    // One stay per step, neither skipped nor doubled, although the vehicle's body is asleep by the
    // end, as checked below.
    EXPECT_EQ(Lines("Zone stay Vehicle").size(), 200u) << "a parked vehicle is still in the zone every step";
    EXPECT_EQ(Lines("Vehicle stay Zone").size(), 200u);
    EXPECT_TRUE(vehicle->GetComponent<RigidBody>()->IsSleeping());

    log.clear();
    for (int i = 0; i < 40; ++i) {
        vehicle->transform.Translate(Vec3(0.2f, 0, 0), true);
        Steps(1);
    }
    EXPECT_EQ(Lines("exit"), (std::vector<std::string>{"Zone exit Vehicle", "Vehicle exit Zone"}));
}

TEST_F(TriggerTest, MagnetRadiusChangeReachesSleepingItems) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None);
    // Its centre is level with the tops of the items, so the distance to Near is 2 - 0.25 = 1.75
    // and to Far 4 - 0.25 = 3.75. The radii in the table fall on either side of these two numbers.
    SceneObject* area = Sphere("CollectArea", Vec3(0, 0.5f, 0), 1, Body::Kinematic, true);
    Listen(area);
    auto* sphere = area->GetComponent<SphereCollider>();
    SceneObject* nearItem = Box("Near", Vec3(2, 0.25f, 0), Vec3(0.5f), Body::Dynamic);
    SceneObject* farItem = Box("Far", Vec3(0, 0.25f, -4), Vec3(0.5f), Body::Dynamic);
    Steps(200);
    // The rest of the test is about sleeping items, so it stops here if they are still awake.
    ASSERT_TRUE(nearItem->GetComponent<RigidBody>()->IsSleeping());
    ASSERT_TRUE(farItem->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_TRUE(Lines("Near").empty());
    EXPECT_TRUE(Lines("Far").empty());

    struct Case {
        float radius;
        std::vector<std::string> expected;
    };
    // The rows build on each other, because the radius and the overlaps carry over: the second 2.0
    // loses Far but keeps Near, which then leaves at 0.5.
    const Case cases[] = {
        {1.5f, {}},
        {2.0f, {"CollectArea enter Near"}},
        {4.0f, {"CollectArea enter Far"}},
        {2.0f, {"CollectArea exit Far"}},
        {0.5f, {"CollectArea exit Near"}},
    };
    for (const Case& c : cases) {
        log.clear();
        sphere->SetRadius(c.radius);
        Steps(1);
        std::vector<std::string> changes;
        // Stays repeat on each step of an overlap, and the ground is within reach of the area as
        // well. Both are left out so that only the items' changes remain.
        for (const auto& line : log)
            if (line.find(" stay ") == std::string::npos && line.find("Ground") == std::string::npos)
                changes.push_back(line);
        EXPECT_EQ(changes, c.expected) << "radius " << c.radius;
    }
    // The radius follows the object's scale too: 0.5 at scale 8 reaches both.
    log.clear();
    area->transform.SetLocalScale(Vec3(8));
    Steps(1);
    // The first letter is enough to tell Near and Far from a possible line about Ground.
    EXPECT_EQ(Lines("enter N"), std::vector<std::string>{"CollectArea enter Near"});
    EXPECT_EQ(Lines("enter F"), std::vector<std::string>{"CollectArea enter Far"});
}

TEST_F(TriggerTest, DeactivationAndDestructionSendExits) {
    // Six units wide, from x = -3 to 3, so it holds A, B and C from the first step.
    SceneObject* hitbox = Box("Hitbox", Vec3(0), Vec3(6, 1, 1), Body::Kinematic, true);
    Listen(hitbox);
    SceneObject* a = Box("A", Vec3(-2, 0, 0), Vec3(1), Body::Kinematic);
    SceneObject* b = Box("B", Vec3(0, 0, 0), Vec3(1), Body::Kinematic);
    SceneObject* c = Box("C", Vec3(2, 0, 0), Vec3(1), Body::Kinematic);
    ContactLog* aLog = Listen(a);
    Listen(b);
    Listen(c);
    Steps(1);
    ASSERT_EQ(Lines("Hitbox enter").size(), 3u);

    // Deactivated: the hitbox hears the exit at once; the inactive object hears nothing.
    log.clear();
    a->SetActive(false);
    // No step has run since SetActive, so this exit was sent from within that call.
    EXPECT_EQ(log, std::vector<std::string>{"Hitbox exit A"});
    EXPECT_EQ(aLog->exits, 0);
    log.clear();
    Steps(1);
    // With the leading space this finds lines that name A as the other object, such as a stay the
    // hitbox might still hear.
    EXPECT_TRUE(Lines(" A").empty()) << "no events for an inactive collider";

    // Destroyed: the exit comes when the destruction happens, at the end of the frame.
    log.clear();
    Destroy(b);
    // Destroy only schedules the removal, so B is still there and nothing has left yet.
    EXPECT_TRUE(Lines("exit").empty());
    Steps(1);
    // The comparison covers the whole list of exits, so it also shows that B, being destroyed,
    // hears none itself.
    EXPECT_EQ(Lines("exit"), std::vector<std::string>{"Hitbox exit B"});

    // The trigger itself switched off: what was inside hears it leave.
    log.clear();
    hitbox->GetComponent<BoxCollider>()->SetEnabled(false);
    // A and B are gone by now, which leaves C as the only pair to end. Both sides hear it without
    // a step.
    EXPECT_EQ(Lines("exit"), (std::vector<std::string>{"Hitbox exit C", "C exit Hitbox"}))
        << "a disabled collider's active object still hears";
    Steps(2);
    EXPECT_TRUE(Lines("stay").empty());

    // Back on: back in.
    log.clear();
    // Unlike the exits, the new enters need a step. A comes before C because it was created first,
    // even though it is switched on after the hitbox. B was destroyed and doesn't return.
    hitbox->GetComponent<BoxCollider>()->SetEnabled(true);
    a->SetActive(true);
    Steps(1);
    EXPECT_EQ(Lines("enter"), (std::vector<std::string>{"Hitbox enter A", "A enter Hitbox", "Hitbox enter C",
                                                        "C enter Hitbox"}));
}

// Breaks what it touches at once, the way a bullet or a zero-tick hitbox would.
class Breaker : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
        enters++;
        // Ends the overlap while the world is still handing out the events of this step, which is
        // the situation the test below is after.
        other.Owner().SetActive(false);
        Destroy(&other.Owner());
    }
};

TEST_F(TriggerTest, CallbacksMayDeactivateAndDestroyWhatTheyTouch) {
    SceneObject* hitbox = Box("Hitbox", Vec3(-10, 0, 0), Vec3(6, 1, 1), Body::Kinematic, true);
    // Added before the ContactLog, yet the log must still show the enter ahead of the exit that
    // switching the fragment off causes.
    auto* breaker = hitbox->AddComponent<Breaker>();
    Listen(hitbox);
    for (int k = 0; k < 4; ++k)
        Listen(Box("F" + std::to_string(k), Vec3(k - 1.5f, 0, 0), Vec3(0.9f), Body::Kinematic));
    Steps(1);
    // Covers x from -3 to 3 and so touches the four fragments in one step. The events for the
    // later ones are delivered after the earlier ones have been switched off.
    hitbox->transform.SetPosition(Vec3(0));
    Steps(3);
    EXPECT_EQ(breaker->enters, 4);
    // Each fragment: entered, then left as its callback switched it off; nothing afterwards.
    for (int k = 0; k < 4; ++k) {
        const std::string name = "F" + std::to_string(k);
        // The leading space selects what the hitbox heard about the fragment. Lines the fragment
        // heard itself begin with its name.
        EXPECT_EQ(Lines(" " + name),
                  (std::vector<std::string>{"Hitbox enter " + name, "Hitbox exit " + name}));
    }
    // No pair may outlive its fragment, and the one Bullet object left is the hitbox.
    EXPECT_EQ(World().TrackedPairCount(), 0u);
    EXPECT_EQ(World().BulletObjectCount(), 1);
}

class SelfDestroyingListener : public ContactLog {
public:
    void OnTriggerEnter(Collider& other) override {
        // Records the line first. The two calls after it then destroy this component and its
        // object from inside the object's own callback.
        ContactLog::OnTriggerEnter(other);
        Destroy(this);
        Destroy(&Owner(), 0);
    }
};

TEST_F(TriggerTest, NoEventReachesAFreedComponent) {
    SceneObject* zone = Box("Zone", Vec3(0), Vec3(4), Body::None, true);
    Listen(zone);
    SceneObject* item = Box("Item", Vec3(0), Vec3(1), Body::Kinematic);
    auto* self = item->AddComponent<SelfDestroyingListener>();
    // Listen would add a plain ContactLog, so this subclass is connected to the shared log by
    // hand.
    self->log = &log;
    Listen(item);
    Steps(5);
    // Two lines, because both listeners on the item hear the enter, even though the first has
    // already asked for the object's destruction.
    EXPECT_EQ(Lines("Item enter").size(), 2u);
    EXPECT_EQ(Lines("Zone enter Item").size(), 1u);
    // The item goes at the end of the frame in which it entered, so the zone hears one exit and no
    // stay.
    EXPECT_EQ(Lines("Zone exit Item").size(), 1u);
    EXPECT_EQ(Lines("stay").size(), 0u);
}

TEST_F(TriggerTest, TriggerFlagAndLayerChangesAtRunTime) {
    SceneObject* zone = Box("Zone", Vec3(0), Vec3(4), Body::None, true);
    Listen(zone);
    SceneObject* brick = Box("Brick", Vec3(0), Vec3(1), Body::Kinematic);
    Steps(1);
    ASSERT_EQ(Lines("enter"), std::vector<std::string>{"Zone enter Brick"});

    // The zone stops being a trigger: a static wall never reports a kinematic body.
    log.clear();
    zone->GetComponent<Collider>()->SetIsTrigger(false);
    Steps(1);
    // The exit still arrives although the zone is no longer a trigger when the step runs.
    EXPECT_EQ(Lines("Zone"), std::vector<std::string>{"Zone exit Brick"});
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(Lines("enter"), std::vector<std::string>{"Zone enter Brick"});

    // Moving the brick to a layer the zone ignores is a leave.
    ProjectSettings::Get().SetLayersCollide(0, 9, false);
    log.clear();
    brick->SetLayer(9);
    Steps(1);
    EXPECT_EQ(Lines("exit"), std::vector<std::string>{"Zone exit Brick"});
    brick->SetLayer(0);
    Steps(1);
    EXPECT_EQ(Lines("enter"), std::vector<std::string>{"Zone enter Brick"});
}

TEST_F(TriggerTest, TriggerOnADynamicBodyFollowsIt) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None);
    SceneObject* coin = Box("Coin", Vec3(0, 5, 0), Vec3(0.5f), Body::Dynamic);
    // A pick-up sphere on a child, moving with the falling coin.
    SceneObject* pickup = Sphere("Pickup", Vec3(0, 5, 0), 0.5f, Body::None, true, &coin->transform);
    Listen(pickup);
    // Beside the spot where the coin lands: the coin's box misses it, its pick-up sphere not.
    Box("Marker", Vec3(0.45f, 0.1f, 0), Vec3(0.2f), Body::Kinematic);
    Steps(150);
    EXPECT_NEAR(coin->transform.Position().y, 0.25f, 0.03f);
    // At rest the coin reaches x = 0.25 and the marker starts at 0.35. The nearest point of the
    // marker is about 0.354 from the coin's centre, inside the sphere's 0.5. A count of one also
    // rules out leaving and entering again.
    EXPECT_EQ(Lines("enter Marker").size(), 1u);
    EXPECT_EQ(Lines("enter Ground").size(), 1u) << "a trigger on a body reports static colliders";
    EXPECT_TRUE(Lines("exit").empty());
    const auto here = Names(Physics::OverlapSphere(coin->transform.Position(), 0.01f));
    // The coin's own box is at this point too, so the test searches the list instead of comparing
    // it whole.
    EXPECT_NE(std::find(here.begin(), here.end(), "Pickup"), here.end())
        << "the trigger object moved with the coin";
}

TEST_F(TriggerTest, CollisionEnterHasContactPointsFromBothSides) {
    SceneObject* wall = Box("Wall", Vec3(5, 0, 0), Vec3(0.1f, 4, 4), Body::None);
    ContactLog* wallLog = Listen(wall);
    SceneObject* bullet = Sphere("Bullet", Vec3(0), 0.1f, Body::Dynamic);
    ContactLog* bulletLog = Listen(bullet);
    auto* rb = bullet->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    // At speed 100 the bullet covers 2 units in a step of 0.02, twenty times the wall's thickness
    // of 0.1. Checking only the end positions 4 and 6 would miss the wall.
    rb->SetCollisionDetectionMode(RigidBody::CollisionDetection::Continuous);
    rb->SetVelocity(Vec3(100, 0, 0));
    Steps(10);

    ASSERT_EQ(bulletLog->collisions.size(), 1u);
    const Collision& hit = bulletLog->collisions[0];
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    // The wall was made with Body::None and has no rigid body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    // The wall is 0.1 thick and centred at x = 5, so the face the bullet meets is at 4.95.
    EXPECT_NEAR(hit.contacts[0].point.x, 4.95f, 0.06f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.01f);
    EXPECT_GT(glm::dot(hit.contacts[0].normal, Vec3(-1, 0, 0)), 0.99f) << "from the wall towards the bullet";
    EXPECT_EQ(hit.contacts[0].thisCollider, bullet->GetComponent<Collider>());
    // Told from the listener's side: the bullet hears +100 and the wall, further down, -100. The
    // normals turn round in the same way.
    EXPECT_NEAR(hit.relativeVelocity.x, 100.0f, 1.0f);

    ASSERT_EQ(wallLog->collisions.size(), 1u);
    const Collision& seen = wallLog->collisions[0];
    EXPECT_EQ(seen.collider, bullet->GetComponent<Collider>());
    EXPECT_EQ(seen.rigidbody, rb);
    ASSERT_FALSE(seen.contacts.empty());
    EXPECT_GT(glm::dot(seen.contacts[0].normal, Vec3(1, 0, 0)), 0.99f);
    EXPECT_NEAR(seen.relativeVelocity.x, -100.0f, 1.0f);
}

TEST_F(TriggerTest, RestingContactEntersOnce) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None);
    SceneObject* crate = Box("Crate", Vec3(0, 2, 0), Vec3(1), Body::Dynamic);
    ContactLog* l = Listen(crate);
    Steps(300);
    // The crate settles and rests for the remaining steps, and neither may end the contact and
    // start a new one.
    EXPECT_EQ(l->collisions.size(), 1u);
    EXPECT_EQ(l->collisions[0].collider->Owner().name, "Ground");
}

TEST_F(TriggerTest, ASleepingContactLastsUntilTheBodiesPart) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Body::None);
    SceneObject* crate = Box("Crate", Vec3(0, 0.6f, 0), Vec3(1), Body::Dynamic);
    auto* rb = crate->GetComponent<RigidBody>();
    ContactLog* l = Listen(crate);
    Steps(300);
    ASSERT_TRUE(rb->IsSleeping());
    // Falling asleep must not drop the pair, or waking up would look like a fresh collision.
    EXPECT_EQ(World().TrackedPairCount(), 1u) << "asleep on the ground, still touching it";
    EXPECT_EQ(l->collisions.size(), 1u);

    // Thrown up, it leaves the ground; coming down it touches it again, once.
    rb->SetVelocity(Vec3(0, 4, 0));
    Steps(10);
    EXPECT_EQ(World().TrackedPairCount(), 0u);
    Steps(100);
    ASSERT_EQ(l->collisions.size(), 2u);
    // Negative y is downward as the crate hears it, so this is the speed of the landing and not of
    // the throw.
    EXPECT_LT(l->collisions[1].relativeVelocity.y, -2.0f);
}

TEST_F(TriggerTest, BodyObjectHearsEventsOfItsChildColliders) {
    // A vehicle: the body on the root, the solid hull on a child.
    SceneObject* vehicle = SceneObject::Create("Vehicle");
    vehicle->transform.SetPosition(Vec3(-6, 0, 0));
    vehicle->AddComponent<RigidBody>()->SetIsKinematic(true);
    Listen(vehicle);
    // The position is in world space, so the hull sits at the vehicle's centre. It has no body and
    // uses the one on its parent.
    SceneObject* hull = Box("Hull", Vec3(-6, 0, 0), Vec3(2), Body::None, false, &vehicle->transform);
    Listen(hull);
    SceneObject* zone = Box("Zone", Vec3(0), Vec3(2), Body::None, true);
    Listen(zone);
    Steps(2);
    vehicle->transform.SetPosition(Vec3(0));
    Steps(1);
    // The collider's own object hears the event before the object with the body. The zone is told
    // about Hull, the object holding the collider, and not about Vehicle.
    EXPECT_EQ(Lines("enter"),
              (std::vector<std::string>{"Hull enter Zone", "Vehicle enter Zone", "Zone enter Hull"}));
}

TEST_F(TriggerTest, ObjectsMovedToTheSurvivorsKeepTheirPhysics) {
    SceneObject* manager = Box("Manager", Vec3(0, 0, 0), Vec3(1), Body::Kinematic, true);
    Listen(manager);
    SceneObject* probe = Box("Probe", Vec3(0.3f, 0, 0), Vec3(1), Body::Kinematic);
    // Moves the object to the survivor scene, which has a PhysicsWorld of its own.
    rt.MarkSurvivor(manager);
    rt.MarkSurvivor(probe);
    Steps(1);
    EXPECT_EQ(Lines("enter"), std::vector<std::string>{"Manager enter Probe"});
    // Physics queries must find the objects there as well, not just those in the scene behind
    // World().
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 0.1f)), (std::vector<std::string>{"Manager", "Probe"}));
    auto* survivors = rt.SurvivorScene().FindExtension<PhysicsWorld>();
    ASSERT_NE(survivors, nullptr);
    EXPECT_EQ(survivors->BulletObjectCount(), 2) << "the trigger and the probe's body";
    // The ordinary world must let go of what has moved, or the objects would be simulated in both.
    EXPECT_EQ(World().BulletObjectCount(), 0);
}

}  // namespace
}  // namespace physics_test

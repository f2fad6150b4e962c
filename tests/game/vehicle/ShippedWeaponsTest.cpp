// The shipped weapon and effect templates, as the maps use them: a bomb that goes off when the
// vehicle touches it, a worker who falls when hit, shells that explode and shake the camera,
// debris explosions that throw pieces under the debris area, a campfire that burns out.
#include "engine/camera/ImpulseManager.h"
#include "engine/content/Assets.h"
#include "engine/core/Destroy.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/fx/FXExplosion.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/fx/FXRagdoll.h"
#include "game/vehicle/Bomb.h"
#include "game/vehicle/Bullet.h"
#include "game/vehicle/VehicleBarrel.h"
#include "game/vehicle/VehicleCannon.h"
#include "tests/game/world/WorldFixture.h"

namespace {

using namespace world_test;
using engine::SceneObject;
using engine::Vec3;

// Each test spawns a template by path into a running game that holds one wall, then steps frames
// and checks what the scene became. Contact comes from a box that the test moves by hand or from a
// shell given a velocity. Results are read from component state, layers, child objects and the
// names of scene roots. Camera impulses collect in a global manager, which is emptied before and
// after each test so that counts do not carry over.
class ShippedWeaponsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::ImpulseManager::Get().Clear();
        // The game has to be spawned before BuildingAt can find the wall.
        SpawnGame(json::array({BuildingNode("Wall", "test/buildings/counted", 12, 12, Vec3(-3, 0, 3))}));
        wall = BuildingAt(0);
    }
    void TearDown() override {
        engine::ImpulseManager::Get().Clear();
        WorldFixture::TearDown();
    }
    SceneObject* Place(const std::string& path, const Vec3& at) {
        const engine::Template* t = engine::Assets::LoadTemplate(path);
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // template is reported here and the caller gets null.
        EXPECT_NE(t, nullptr) << path;
        return t ? engine::Spawn(t, at, engine::Quat(1, 0, 0, 0)) : nullptr;
    }
    // A stand-in for the vehicle: a kinematic box on the "Vehicle" layer, moved by its transform.
    SceneObject* Ram(const Vec3& at) {
        SceneObject* o = SceneObject::Create("Ram");
        // Kept inactive until the layer, position and collider are set, so it enters the scene
        // complete.
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Vehicle"));
        o->transform.SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.5f));
        o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        o->SetActive(true);
        return o;
    }
    static int Named(engine::Scene& scene, const std::string& name) {
        int n = 0;
        // Counts roots only: an object still attached to a parent is not found, which is how a
        // dropped piece is told from a worn one.
        for (SceneObject* r : scene.Roots()) n += r->name == name;
        return n;
    }

    game::Building* wall = nullptr;
};

TEST_F(ShippedWeaponsTest, ABombGoesOffWhenTheVehicleTouchesIt) {
    SceneObject* bomb = Place("templates/world/bomb", Vec3(-3, 0, 2.2f));
    ASSERT_NE(bomb, nullptr);
    // The box is 1.5 deep, so its front face starts at z = -3.25, well short of the bomb at 2.2.
    // The idle frames that follow show that the bomb does not go off untouched.
    SceneObject* ram = Ram(Vec3(-3, 0.75f, -4));
    Frames(5);
    EXPECT_TRUE(bomb->transform.Find("Charge")->Owner().ActiveSelf());
    const int hp = Frag(wall, 1)->HP();
    // Drive into it.
    for (int i = 0; i < 60; ++i) {
        // 60 steps of 0.1 bring the centre from -4 to 2 and the front face to 2.75, past the bomb.
        // A step is far smaller than the box, so it cannot jump over the bomb between frames.
        ram->transform.SetPosition(ram->transform.Position() + Vec3(0, 0, 0.1f));
        Frames(1);
    }
    EXPECT_FALSE(bomb->transform.Find("Charge")->Owner().ActiveSelf());
    // The wall's near end was knocked loose, unharmed and still the wall's; its far end stands.
    EXPECT_EQ(Frag(wall, 1)->Owner().Layer(), engine::Layers::NameToLayer("Debris"));
    // No longer kinematic, so physics can move the fragment.
    EXPECT_FALSE(Frag(wall, 1)->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_EQ(Frag(wall, 1)->HP(), hp);
    EXPECT_EQ(wall->DestroyedFragCount(), 0);
    EXPECT_EQ(Frag(wall, 11)->Owner().Layer(), engine::Layers::NameToLayer("Building"));
    EXPECT_GE(engine::ImpulseManager::Get().ActiveCount(), 1u);
    // The blast shows and clears away by itself; it goes off once.
    EXPECT_EQ(bomb->GetComponent<game::FXExplosion>()->radius, bomb->GetComponent<game::Bomb>()->radius);
    // Taken after the blast and compared again 240 frames later, with the ram still parked at z =
    // 2; a second explosion would raise it.
    const int pushes = bomb->GetComponent<game::FXExplosion>()->PushCount();
    EXPECT_GT(pushes, 0);
    Frames(60 * 4);
    EXPECT_EQ(bomb->transform.Find("Blast"), nullptr);
    EXPECT_EQ(bomb->GetComponent<game::FXExplosion>()->PushCount(), pushes);
}

TEST_F(ShippedWeaponsTest, AWorkerFallsWhenTheVehicleHitsHimAndLosesHisHelmetAndShovel) {
    SceneObject* worker = Place("templates/props/worker", Vec3(6, 0, -2));
    ASSERT_NE(worker, nullptr);
    auto* ragdoll = worker->GetComponent<game::FXRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    Frames(30);  // he stands and shifts his weight
    // Despite its name this call only reads whether the ragdoll is on.
    EXPECT_FALSE(ragdoll->EnableRagdoll());
    // The standing height, taken before the hit as the reference for the fall.
    const float headY = worker->transform.Find("Rig/Head")->Position().y;
    SceneObject* ram = Ram(Vec3(6, 0.75f, -5));
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 0.08 move the centre from -5 to -1.8, so the front face ends at -1.05,
        // beyond the worker at -2.
        ram->transform.SetPosition(ram->transform.Position() + Vec3(0, 0, 0.08f));
        Frames(1);
    }
    EXPECT_TRUE(ragdoll->EnableRagdoll());
    EXPECT_FALSE(worker->transform.Find("Sense")->Owner().ActiveSelf());
    // The helmet on his head is hidden while a separate one appears as a scene root. Exactly one
    // of each name also rules out a second drop.
    EXPECT_FALSE(worker->transform.Find("Rig/Head/Helmet")->Owner().ActiveSelf());
    EXPECT_EQ(Named(rt->ActiveScene(), "Helmet"), 1);
    EXPECT_EQ(Named(rt->ActiveScene(), "Shovel"), 1);
    Frames(120);
    EXPECT_LT(worker->transform.Find("Rig/Head")->Position().y, headY - 0.8f) << "he is down";
}

TEST_F(ShippedWeaponsTest, AShellBreaksTheWallExplodesAndShakesTheCamera) {
    SceneObject* shell = Place("templates/vehicles/parts/shell", Vec3(0, 0.25f, -5));
    ASSERT_NE(shell, nullptr);
    shell->GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0, 0, 30));
    // The Ref turns empty when the shell is destroyed, where a raw pointer would dangle.
    engine::Ref<SceneObject> ref = shell;
    int broken = 0;
    // The wall is about 8 units away, roughly 0.27 s at 30 units a second. The loop ends as soon
    // as the shell is gone, so the explosion is looked for while it is fresh.
    for (int i = 0; i < 30 && ref; ++i) Frames(1);
    EXPECT_FALSE(ref);
    broken = wall->DestroyedFragCount();
    EXPECT_GE(broken, 3);
    EXPECT_EQ(Named(rt->ActiveScene(), "Shell Explosion"), 1);
    Frames(2);
    EXPECT_GE(engine::ImpulseManager::Get().ActiveCount(), 1u);
    // The explosion clears itself away.
    Frames(60 * 4);
    EXPECT_EQ(Named(rt->ActiveScene(), "Shell Explosion"), 0);
}

TEST_F(ShippedWeaponsTest, AShellThatHitsNothingIsGoneAfterAWhile) {
    // High up and flying away from the wall, so that no hit ends it.
    SceneObject* shell = Place("templates/vehicles/parts/shell", Vec3(0, 30, 0));
    shell->GetComponent<engine::RigidBody>()->SetVelocity(Vec3(0, 0, -30));
    engine::Ref<SceneObject> ref = shell;
    Frames(60 * 3);
    EXPECT_FALSE(ref);
}

TEST_F(ShippedWeaponsTest, TheDebrisExplosionThrowsPiecesUnderTheDebrisArea) {
    SetQuality(game::QualityData::QualityLevelType::High);
    int thrown = 0;
    for (int i = 0; i < 12; ++i) {
        // Counted anew for each explosion, because pieces from earlier rounds are still lying in
        // the area.
        const int before = Area("Debris Area").ChildCount();
        // The explosion itself goes under the FX area, so it does not add to the debris count.
        engine::Spawn(engine::Assets::LoadTemplate("templates/world/debris_explosion"), Vec3(0, 4, -6),
                      engine::Quat(1, 0, 0, 0), &Area("FX Area"));
        Frames(1);
        const int made = Area("Debris Area").ChildCount() - before;
        EXPECT_GE(made, 1);
        EXPECT_LE(made, 3);
        thrown += made;
    }
    for (engine::Transform* t : Area("Debris Area").Children()) {
        EXPECT_EQ(t->Owner().Layer(), engine::Layers::NameToLayer("Debris"));
        EXPECT_LE(t->LocalScale().x, 0.2f);
    }
    // One piece from each of the 12 explosions would give exactly 12, so at least one must have
    // thrown more.
    EXPECT_GT(thrown, 12);
}

TEST_F(ShippedWeaponsTest, TheCampfireBurnsOutAndTheVehicleRelightsIt) {
    SceneObject* fire = Place("templates/props/campfire", Vec3(10, 0, -10));
    auto* flames = fire->transform.Find("Flames")->Owner().GetComponent<game::FXParticleSystemEmitter>();
    Frames(2);
    EXPECT_TRUE(flames->IsEmitting());
    EXPECT_GE(flames->EmitTimer(), 11);
    // 1860 frames, long enough for the emit timer to run out.
    Frames(60 * 31);
    EXPECT_FALSE(flames->IsEmitting());
    // Its front face is at z = -10.25, a quarter unit from the fire's centre. Standing there is
    // enough; it does not have to drive in.
    Ram(Vec3(10, 0.75f, -11));
    Frames(5);
    EXPECT_TRUE(flames->IsEmitting());
}

TEST_F(ShippedWeaponsTest, TheTanksGunnersEachHaveACannonOfTheirOwn) {
    SceneObject* tank = Place("templates/vehicles/tank", Vec3(0, 0, -30));
    ASSERT_NE(tank, nullptr);
    int prev = 0;
    for (int lv = 0; lv < 3; ++lv) {
        SCOPED_TRACE(lv);
        engine::Transform* gunner = tank->transform.Find("Gunner/Lv" + std::to_string(lv));
        // Fatal checks, because the lines after them dereference each pointer.
        ASSERT_NE(gunner, nullptr);
        auto* cannon = gunner->Owner().GetComponent<game::VehicleCannon>();
        ASSERT_NE(cannon, nullptr);
        ASSERT_NE(cannon->bulletPrefab, nullptr);
        ASSERT_NE(cannon->barrel.Get(), nullptr);
        // The muzzle is the one of the barrel of the same version.
        EXPECT_EQ(cannon->muzzle->transform.Parent(), &cannon->barrel->GetTransform());
        // Two levels up from the muzzle is the barrel's parent, whose name must contain the
        // version number.
        EXPECT_NE(cannon->muzzle->transform.Parent()->Parent()->Owner().name.find(std::to_string(lv)),
                  std::string::npos);
        // Heavier versions hit harder.
        SceneObject* probe = engine::Spawn(cannon->bulletPrefab, Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
        // Damage is read from a spawned bullet, since the prefab is a template and not a live
        // object.
        const int damage = probe->GetComponent<game::Bullet>()->damage;
        // prev starts at 0, so the first version must do some damage and each later one strictly
        // more.
        EXPECT_GT(damage, prev);
        prev = damage;
        // Removed at once so that no probe is left in the scene for the next round.
        engine::DestroyImmediate(probe);
    }
}

}  // namespace

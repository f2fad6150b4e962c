// The running gear: part versions, wheels that spin and tracks that scroll with the speed,
// exhaust puffs on crossing half speed, and the body's bob.
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/vehicle/VehicleBody.h"
#include "game/vehicle/VehicleExhaust.h"
#include "game/vehicle/VehicleTrack.h"
#include "game/vehicle/VehicleWheel.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace {

using namespace vehicle_test;
using engine::Mathf;

class VehiclePartsTest : public VehicleTest {
protected:
    // A child of the vehicle made inactive, configured, then brought to life.
    template <class T>
    T* Part(const std::function<void(SceneObject&, T&)>& configure = {}) {
        SceneObject* o = SceneObject::Create("Part", &vehicle->GetTransform());
        o->SetActive(false);
        T* part = o->AddComponent<T>();
        if (configure) configure(*o, *part);
        o->SetActive(true);
        return part;
    }
    // Drives at `ratio` of top speed (reached and held).
    void Cruise(float ratio) {
        game::EventBus::SetPayload(game::Events::INPUT_JOYSTICK_MOVE, Vec2(0, ratio));
        game::EventBus::Emit(game::Events::INPUT_JOYSTICK_MOVE);
        Run(2);
        ASSERT_NEAR(vehicle->SpeedPercent(), ratio, 1e-4f);
    }
};

TEST_F(VehiclePartsTest, PartLevelsClampToTheEntriesAndShowOnlyTheirVersion) {
    MakeVehicle();
    game::VehicleUpgradablePart* drum = vehicle->efficiencySource.Get();
    EXPECT_EQ(drum->Vehicle(), vehicle);
    struct Case {
        int asked;
        int level;
    } cases[] = {{5, 2}, {1, 1}, {-3, 0}, {2, 2}, {0, 0}};
    for (const Case& c : cases) {
        drum->SetLevel(c.asked);
        EXPECT_EQ(drum->Level(), c.level);
        EXPECT_EQ(drum->CurHitbox(), drum->partInfos[c.level].hitbox.Get());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(drum->partInfos[i].part->ActiveSelf(), i == c.level) << c.asked;
    }
    // Entries may lack a part or a hitbox; a part without entries has no hitbox at all.
    drum->partInfos[1].part = nullptr;
    drum->partInfos[1].hitbox = nullptr;
    drum->SetLevel(1);
    EXPECT_EQ(drum->CurHitbox(), nullptr);
    for (int i : {0, 2}) EXPECT_FALSE(drum->partInfos[i].part->ActiveSelf());
    drum->partInfos.clear();
    drum->SetLevel(3);
    EXPECT_EQ(drum->Level(), 0);
    EXPECT_EQ(drum->CurHitbox(), nullptr);
    // The vehicle reading its efficiency from it treats that as nothing crushed.
    Frames(2);
    EXPECT_EQ(vehicle->SpeedMul(), 1);
}

TEST_F(VehiclePartsTest, WheelsSpinInProportionToTheSpeed) {
    MakeVehicle();
    auto* wheel = Part<game::VehicleWheel>([](SceneObject&, game::VehicleWheel& w) { w.speedMax = 360; });
    EXPECT_EQ(wheel->Vehicle(), vehicle);
    Cruise(0.5f);
    EXPECT_NEAR(wheel->CurSpeed(), 180, 1e-3f);
    const engine::Quat before = wheel->GetTransform().LocalRotation();
    Frames(10);  // 1/6 s at 180 degrees/s: 30 degrees about its own x axis
    const engine::Quat turn = glm::inverse(before) * wheel->GetTransform().LocalRotation();
    EXPECT_NEAR(Mathf::Angle(turn, engine::Quat(1, 0, 0, 0)), 30, 0.01f);
    EXPECT_NEAR(std::fabs(glm::axis(turn).x), 1, 1e-4f);
}

TEST_F(VehiclePartsTest, TracksScrollTheirOffsetThroughThePropertyBlock) {
    MakeVehicle();
    auto* track = Part<game::VehicleTrack>([](SceneObject& o, game::VehicleTrack& t) {
        t.speedMax = 2;
        auto* r = o.AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock tint;
        tint.SetColor("_Color", engine::Color(0.5f, 0.5f, 0.5f, 1));
        r->SetPropertyBlock(tint);
    });
    engine::Renderer* renderer = track->Renderer();
    ASSERT_NE(renderer, nullptr);
    // Standing still: the offset stays where it is.
    Run(0.5f);
    EXPECT_EQ(track->Offset(), 0);
    Cruise(0.5f);
    const float start = track->Offset();
    EXPECT_LT(start, 0);
    Run(1);
    EXPECT_NEAR(track->Offset(), start - 1, 1e-3f);  // 2 x 0.5 per second, downwards
    EXPECT_FLOAT_EQ(renderer->PropertyBlock().GetFloat("_Offset"), track->Offset());
    EXPECT_FLOAT_EQ(renderer->ResolvedFloat("_Offset"), track->Offset());
    // The renderer's own overrides survive the scrolling.
    EXPECT_EQ(renderer->PropertyBlock().GetColor("_Color"), engine::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(VehiclePartsTest, ExhaustPuffsWhenTheSpeedRatioCrossesAHalf) {
    MakeVehicle();
    auto* exhaust = Part<game::VehicleExhaust>([](SceneObject& o, game::VehicleExhaust& e) {
        e.exhaustTime = Vec2(0.3f, 0.3f);
        e.coolDown = Vec2(0.5f, 0.5f);
        o.AddComponent<engine::ParticleSystem>()->SetEmissionEnabled(false);
    });
    auto* smoke = exhaust->GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(exhaust->Vehicle(), vehicle);
    // Up to a half exactly, then on from there: neither is a crossing.
    Cruise(0.5f);
    EXPECT_FALSE(exhaust->IsExhausting());
    EXPECT_FALSE(smoke->EmissionEnabled());
    Cruise(0.51f);
    EXPECT_FALSE(exhaust->IsExhausting());
    // From 0.49 to 0.51 is.
    Cruise(0.49f);
    game::EventBus::SetPayload(game::Events::INPUT_JOYSTICK_MOVE, Vec2(0, 0.51f));
    game::EventBus::Emit(game::Events::INPUT_JOYSTICK_MOVE);
    Frames(1);
    ASSERT_TRUE(exhaust->IsExhausting());
    EXPECT_TRUE(smoke->EmissionEnabled());
    EXPECT_FLOAT_EQ(exhaust->CurCoolDown(), 0.5f);
    Run(0.3f);  // the puff ends and the rest begins
    EXPECT_FALSE(exhaust->IsExhausting());
    EXPECT_FALSE(smoke->EmissionEnabled());
    EXPECT_GT(exhaust->CoolDownTimer(), 0);
    Run(0.6f);
    EXPECT_FALSE(exhaust->IsExhausting());  // still above a half: no new crossing
}

TEST_F(VehiclePartsTest, ExhaustSwitchDrawsItsTimesFromTheRanges) {
    MakeVehicle();
    auto* exhaust = Part<game::VehicleExhaust>([](SceneObject& o, game::VehicleExhaust& e) {
        e.exhaustTime = Vec2(0.2f, 0.4f);
        e.coolDown = Vec2(1, 2);
        o.AddComponent<engine::ParticleSystem>();
    });
    for (int i = 0; i < 20; ++i) {
        exhaust->SetIsExhausting(true);
        EXPECT_GE(exhaust->ExhaustTimer(), 0.2f);
        EXPECT_LE(exhaust->ExhaustTimer(), 0.4f);
        EXPECT_GE(exhaust->CurCoolDown(), 1);
        EXPECT_LE(exhaust->CurCoolDown(), 2);
    }
    exhaust->SetIsExhausting(false);
    EXPECT_FALSE(exhaust->GetComponent<engine::ParticleSystem>()->EmissionEnabled());
}

TEST_F(VehiclePartsTest, BodyBobsByItsAmountOncePerPeriod) {
    MakeVehicle();
    auto* body = Part<game::VehicleBody>([](SceneObject& o, game::VehicleBody& b) {
        b.enableBodyShake = true;
        o.transform.SetLocalPosition(Vec3(0, 1, 0));
    });
    float low = 10, high = -10;
    std::vector<float> heights;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float y = body->GetTransform().LocalPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
        heights.push_back(y);
        EXPECT_EQ(body->GetTransform().LocalPosition().x, 0);
    }
    EXPECT_EQ(body->OriginPos(), Vec3(0, 1, 0));
    EXPECT_LE(high, 1.001f + 1e-6f);
    EXPECT_GE(low, 0.999f - 1e-6f);
    EXPECT_GT(high - low, 0.0015f);
    // It comes back up through the rest height once every 0.3 s: 18 frames.
    int crossings = 0;
    for (size_t i = 1; i < heights.size(); ++i) crossings += heights[i - 1] < 1 && heights[i] >= 1;
    EXPECT_GE(crossings, 3);
    EXPECT_LE(crossings, 4);

    body->enableBodyShake = false;
    const Vec3 held = body->GetTransform().LocalPosition();
    Frames(5);
    EXPECT_EQ(body->GetTransform().LocalPosition(), held);
}

}  // namespace

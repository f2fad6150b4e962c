#include "ServicesFixture.h"

namespace services_test {
namespace {

using engine::Haptics;
using Kind = engine::Haptics::Kind;

class HapticsTest : public ServicesFixture {};

TEST_F(HapticsTest, KindsKeepTheirValues) {
    const std::pair<Kind, int> kinds[] = {
        {Kind::Selection, 0},   {Kind::Success, 1},      {Kind::Warning, 2},     {Kind::Failure, 3},
        {Kind::LightImpact, 4}, {Kind::MediumImpact, 5}, {Kind::HeavyImpact, 6}, {Kind::RigidImpact, 7},
        {Kind::SoftImpact, 8},  {Kind::None, 9},
    };
    for (const auto& [kind, value] : kinds)
        EXPECT_EQ(static_cast<int>(kind), value) << Haptics::KindName(kind);
}

TEST_F(HapticsTest, PulsesAreRecordedInOrder) {
    const std::vector<Kind> asked = {Kind::LightImpact, Kind::Success, Kind::None, Kind::LightImpact,
                                     Kind::HeavyImpact};
    for (Kind k : asked) Haptics::Play(k);
    EXPECT_EQ(Haptics::Requests(), asked);
    Haptics::ClearRequests();
    EXPECT_TRUE(Haptics::Requests().empty());
}

TEST_F(HapticsTest, RumbleOnlyWhenAllowed) {
    std::vector<Haptics::Rumble> rumbles;
    Haptics::SetRumbleHook([&rumbles](const Haptics::Rumble& r) { rumbles.push_back(r); });
    EXPECT_FALSE(Haptics::GamepadRumbleAllowed());
    Haptics::Play(Kind::HeavyImpact);
    EXPECT_TRUE(rumbles.empty());

    Haptics::SetGamepadRumbleAllowed(true);
    Haptics::Play(Kind::HeavyImpact);
    Haptics::Play(Kind::None);
    Haptics::Play(Kind::Selection);
    ASSERT_EQ(rumbles.size(), 2u);
    EXPECT_EQ(rumbles[0].durationMs, Haptics::RumbleOf(Kind::HeavyImpact).durationMs);
    EXPECT_EQ(rumbles[1].highFrequency, Haptics::RumbleOf(Kind::Selection).highFrequency);
    EXPECT_EQ(Haptics::Requests().size(), 4u);
    // Every real kind does something when it rumbles.
    for (int k = 0; k < 9; ++k) EXPECT_GT(Haptics::RumbleOf(static_cast<Kind>(k)).durationMs, 0) << k;
}

}  // namespace
}  // namespace services_test

/*
 * Checks that a haptic request is recorded and, when a connected backend is installed, turned into
 * a rumble. Play takes a kind, and RumbleOf gives the two motor strengths and the length that the
 * backend should receive for it. The record does not depend on the backend: requests count even
 * when nothing rumbles. A fake backend writes its calls into a list owned by the test, which is
 * then compared with RumbleOf.
 */
#include <algorithm>
#include <memory>

#include "ServicesFixture.h"
#include "engine/services/Haptics.h"

namespace services_test {
namespace {

using engine::Haptics;
using Kind = engine::Haptics::Kind;

class HapticsTest : public ServicesFixture {};

TEST_F(HapticsTest, KindsKeepTheirValues) {
    // Other tests here cast the integers 0 to 9 to kinds, so they depend on these values too.
    const std::pair<Kind, int> kinds[] = {
        {Kind::Selection, 0},   {Kind::Success, 1},      {Kind::Warning, 2},     {Kind::Failure, 3},
        {Kind::LightImpact, 4}, {Kind::MediumImpact, 5}, {Kind::HeavyImpact, 6}, {Kind::RigidImpact, 7},
        {Kind::SoftImpact, 8},  {Kind::None, 9},
    };
    for (const auto& [kind, value] : kinds)
        EXPECT_EQ(static_cast<int>(kind), value) << Haptics::KindName(kind);
}

TEST_F(HapticsTest, PulsesAreRecordedInOrder) {
    // Holds a repeated kind and None, so the record must neither merge repeats nor drop None.
    const std::vector<Kind> asked = {Kind::LightImpact, Kind::Success, Kind::None, Kind::LightImpact,
                                     Kind::HeavyImpact};
    for (Kind k : asked) Haptics::Play(k);
    EXPECT_EQ(Haptics::Requests(), asked);
    Haptics::ClearRequests();
    EXPECT_TRUE(Haptics::Requests().empty());
}

// Records the rumbles it is asked for; "plugged in" as a test says.
struct FakeBackend : engine::HapticsBackend {
    struct Call {
        float low, high;
        int ms;
    };
    bool connected = true;
    // Not owned. Rumble uses it without a check, so a test must set it before the first Play that
    // reaches a connected backend.
    std::vector<Call>* calls = nullptr;
    bool Connected() const override { return connected; }
    void Rumble(float low, float high, int ms) override { calls->push_back({low, high, ms}); }
};

TEST_F(HapticsTest, EachKindRumblesWithItsOwnStrengthAndLength) {
    std::vector<FakeBackend::Call> calls;
    // The returned pointer is the installed backend, which has the type passed in, so the cast
    // down holds.
    auto* fake = static_cast<FakeBackend*>(Haptics::InstallBackend(std::make_unique<FakeBackend>()));
    fake->calls = &calls;
    // Ten kinds are asked for, None being 9, so nine rumbles and ten requests are expected.
    for (int k = 0; k <= 9; ++k) Haptics::Play(static_cast<Kind>(k));
    ASSERT_EQ(calls.size(), 9u);  // None rumbles nothing
    for (int k = 0; k < 9; ++k) {
        const Haptics::Rumble r = Haptics::RumbleOf(static_cast<Kind>(k));
        EXPECT_EQ(calls[k].low, r.lowFrequency) << k;
        EXPECT_EQ(calls[k].high, r.highFrequency) << k;
        EXPECT_EQ(calls[k].ms, r.durationMs) << k;
        // Something a hand can feel, within the motors' range.
        EXPECT_GE(r.durationMs, 40) << k;
        EXPECT_LE(r.durationMs, 250) << k;
        // Either motor alone may carry the pulse, so the lower limit is on their sum and the upper
        // one on the stronger of the two.
        EXPECT_GT(r.lowFrequency + r.highFrequency, 0.2f) << k;
        EXPECT_LE(std::max(r.lowFrequency, r.highFrequency), 1.0f) << k;
    }
    // Impacts grow from light to heavy in strength.
    auto strength = [](Kind k) {
        return Haptics::RumbleOf(k).lowFrequency + Haptics::RumbleOf(k).highFrequency;
    };
    EXPECT_LT(strength(Kind::LightImpact), strength(Kind::MediumImpact));
    EXPECT_LT(strength(Kind::MediumImpact), strength(Kind::HeavyImpact));
    // Failure buzzes longer than success.
    EXPECT_GT(Haptics::RumbleOf(Kind::Failure).durationMs, Haptics::RumbleOf(Kind::Success).durationMs);
    const Haptics::Rumble none = Haptics::RumbleOf(Kind::None);
    EXPECT_EQ(none.durationMs, 0);
    EXPECT_EQ(Haptics::Requests().size(), 10u);
}

TEST_F(HapticsTest, NothingRumblesWithoutAGamepad) {
    std::vector<FakeBackend::Call> calls;
    Haptics::Play(Kind::HeavyImpact);  // no backend at all
    auto* fake = static_cast<FakeBackend*>(Haptics::InstallBackend(std::make_unique<FakeBackend>()));
    fake->calls = &calls;
    fake->connected = false;  // installed, nothing plugged in
    Haptics::Play(Kind::HeavyImpact);
    EXPECT_TRUE(calls.empty());
    // The connection is asked for at each Play, so the same backend rumbles again without being
    // installed anew.
    fake->connected = true;
    Haptics::Play(Kind::HeavyImpact);
    EXPECT_EQ(calls.size(), 1u);
    Haptics::UninstallBackend();
    EXPECT_EQ(Haptics::Backend(), nullptr);
    Haptics::Play(Kind::HeavyImpact);
    EXPECT_EQ(calls.size(), 1u);
    // Every request is still recorded.
    EXPECT_EQ(Haptics::Requests().size(), 4u);
}

}  // namespace
}  // namespace services_test

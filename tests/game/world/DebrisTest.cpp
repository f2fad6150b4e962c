// The weighted sound draw of a material, and the cap on loose debris with its fade-out.

#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "game/world/Debris.h"
#include "game/world/DebrisArea.h"
#include "game/world/DebrisData.h"

using namespace world_test;
using game::AudioData;
using game::Debris;
using game::DebrisArea;
using game::DebrisData;

namespace {

// Every case counts Debris components, because a piece gets one when the area picks it to fade.
class DebrisTest : public WorldFixture {
protected:
    // Pieces directly under the debris area, plain objects with a scale of 0.5.
    DebrisArea* AreaWith(int pieces) {
        // This overwrites `game`, so a test that calls AreaWith again has to destroy the earlier
        // root itself.
        SpawnGame();
        engine::Transform& area = Area("Debris Area");
        for (int i = 0; i < pieces; ++i)
            engine::SceneObject::Create("Piece " + std::to_string(i), &area)
                ->transform.SetLocalScale(engine::Vec3(0.5f));
        return area.Owner().GetComponent<DebrisArea>();
    }
    // Components are summed rather than pieces, so a piece picked twice would count as two.
    static int Fading(const engine::Transform& area) {
        int n = 0;
        for (engine::Transform* c : area.Children())
            n += static_cast<int>(c->Owner().GetComponents<Debris>().size());
        return n;
    }
};

TEST_F(DebrisTest, TheWeightedDrawWalksTheRunningSum) {
    AudioData a, b;
    // The running sums are 0.2 and 1.0, and an entry wins when u lies below its sum. So 0.1 draws
    // `a`, while 0.2 is no longer below the first sum and draws `b`.
    const std::vector<DebrisData::AudioInfo> list = {{&a, 0.2f}, {&b, 0.8f}};
    struct Case {
        float u;
        const AudioData* drawn;
    };
    for (const Case& c : {Case{0.0f, &a}, Case{0.1f, &a}, Case{0.2f, &b}, Case{0.5f, &b}, Case{0.999f, &b}}) {
        engine::LogCapture cap;
        EXPECT_EQ(DebrisData::Draw(list, c.u), c.drawn) << c.u;
        EXPECT_TRUE(cap.Errors().empty());
    }
    // Past the last weight, an empty list, an entry without a sound: nothing, and the error.
    const std::vector<DebrisData::AudioInfo> noSound = {{nullptr, 1.0f}};
    // The struct holds pointers, so the lists have to be named objects that outlive the loop.
    struct Bad {
        const std::vector<DebrisData::AudioInfo>* list;
        float u;
    };
    const std::vector<DebrisData::AudioInfo> empty;
    for (const Bad& bad : {Bad{&list, 1.0f}, Bad{&empty, 0.3f}, Bad{&noSound, 0.5f}}) {
        engine::LogCapture cap;
        EXPECT_EQ(DebrisData::Draw(*bad.list, bad.u), nullptr);
        // Comparing the whole vector demands exactly one error for each failed draw, not merely
        // one among others.
        EXPECT_EQ(cap.Errors(), std::vector<std::string>{"Collection is null"});
    }
}

TEST_F(DebrisTest, RandomDrawsFollowTheWeights) {
    AudioData a, b;
    DebrisData data;
    data.audioBreak = {{&a, 0.25f}, {&b, 0.75f}};
    data.audioStress = {{&b, 1.0f}};
    int drawnA = 0;
    for (int i = 0; i < 4000; ++i) drawnA += data.RandomAudioBreak() == &a;
    // With 4000 draws the standard deviation of the share is about 0.007, so a tolerance of 0.03
    // leaves more than four deviations.
    EXPECT_NEAR(drawnA / 4000.0, 0.25, 0.03);
    EXPECT_EQ(data.RandomAudioStress(), &b);
}

TEST_F(DebrisTest, NormalisingScalesTheWeightsToOne) {
    struct Case {
        std::vector<float> in, out;
    };
    // {1, 3} sums to 4 and gives 0.25 and 0.75. The zero pair has no sum to divide by, and the
    // empty list only has to come through both calls.
    const Case cases[] = {{{2, 2}, {0.5f, 0.5f}}, {{0, 0}, {1, 1}}, {{1, 3}, {0.25f, 0.75f}}, {{}, {}}};
    for (const Case& c : cases) {
        DebrisData data;
        AudioData sound;
        for (float p : c.in) data.audioStress.push_back({&sound, p});
        // The copy is taken before either call, so both lists start from the raw weights.
        data.audioBreak = data.audioStress;
        data.NormalizeProb_Stress();
        data.NormalizeProb_Break();
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_FLOAT_EQ(data.audioStress[i].prob, c.out[i]);
            EXPECT_FLOAT_EQ(data.audioBreak[i].prob, c.out[i]);
        }
    }
    // An all-zero list becomes all ones, so its first entry always wins.
    AudioData first, second;
    DebrisData zero;
    zero.audioStress = {{&first, 0}, {&second, 0}};
    zero.NormalizeProb_Stress();
    // The first running sum is already 1, above each of these values of u.
    for (float u : {0.0f, 0.5f, 0.99f}) EXPECT_EQ(DebrisData::Draw(zero.audioStress, u), &first);
}

TEST_F(DebrisTest, ShippedMaterialsDrawShippedSounds) {
    for (const char* path : {"data/debris/brick", "data/debris/concrete", "data/debris/wood"}) {
        auto* data = engine::Assets::Load<DebrisData>(path);
        // The assertion ends the test here, since the lines below dereference the pointer.
        ASSERT_NE(data, nullptr) << path;
        EXPECT_NE(data->resourcePrefab, nullptr);
        EXPECT_NE(data->debrisExplosionPrefab, nullptr);
        // The test never calls a normalising method, so the weights must already sum to one when
        // the load returns.
        float sum = 0;
        for (const auto& info : data->audioBreak) sum += info.prob;
        EXPECT_FLOAT_EQ(sum, 1.0f) << path << ": normalised weights";
        engine::LogCapture cap;
        for (int i = 0; i < 50; ++i) {
            EXPECT_NE(data->RandomAudioStress(), nullptr);
            data->RandomAudioBreak();
        }
    }
}

TEST_F(DebrisTest, FiftyPiecesOrFewerAreLeftAlone) {
    DebrisArea* area = AreaWith(50);
    // Two seconds is twenty times the 0.1 s interval, long enough for a pick to show if 50 pieces
    // counted as too many.
    Frames(120);
    EXPECT_EQ(Fading(area->GetTransform()), 0);
    EXPECT_EQ(area->DebrisCount(), 50);
}

// One pick each time the timer passes the interval: 0.1 s at first, then 0.1 s over 50 pieces,
// 0.06 s from 75 and 0.03 s from 100. At 60 frames a second: the 7th frame, then every 7th, 4th
// or 2nd.
TEST_F(DebrisTest, TheCapFadesPiecesFasterTheMoreThereAre) {
    struct Case {
        int pieces;
        float tick;
        int framesPerPick;
    };
    // The timer has to go past the interval: three frames make 0.05 s, short of 0.06 s, and the
    // fourth makes 0.067 s. The expected picks for 51 pieces go on after the first, so pieces that
    // are still fading count towards the cap.
    for (const Case& c : {Case{51, 0.1f, 7}, Case{80, 0.06f, 4}, Case{120, 0.03f, 2}}) {
        SCOPED_TRACE(c.pieces);
        DebrisArea* area = AreaWith(c.pieces);
        engine::Transform& t = area->GetTransform();
        std::vector<int> pickFrames;
        int picks = 0;
        // Forty frames are 0.67 s, less than the one second a fade takes. No picked piece is gone
        // before the loop ends, so the fading count equals the picks so far.
        for (int frame = 1; frame <= 40; ++frame) {
            Frames(1);
            const int now = Fading(t);
            EXPECT_LE(now - picks, 1) << "one pick at a time";
            if (now > picks) pickFrames.push_back(frame);
            picks = now;
        }
        ASSERT_FALSE(pickFrames.empty());
        EXPECT_EQ(pickFrames[0], 7);
        for (size_t i = 1; i < pickFrames.size(); ++i)
            EXPECT_EQ(pickFrames[i] - pickFrames[i - 1], c.framesPerPick);
        // For 80 pieces this is 1 + 33 / 4 = 9 picks, at frames 7, 11 and so on up to 39.
        EXPECT_EQ(static_cast<int>(pickFrames.size()), 1 + (40 - 7) / c.framesPerPick);
        EXPECT_FLOAT_EQ(area->Tick(), c.tick);
        // The next case spawns another root, and this one would otherwise go on running beside it.
        engine::DestroyImmediate(game);
    }
}

TEST_F(DebrisTest, TheNewestPieceIsNeverPicked) {
    DebrisArea* area = AreaWith(120);
    // Children are in order of creation, so index 119 is the last of the 120 pieces.
    engine::SceneObject& newest = area->GetTransform().GetChild(119)->Owner();
    Frames(50);  // 25 picks
    EXPECT_EQ(newest.GetComponent<Debris>(), nullptr);
    // A first pick at frame 7 and one every second frame after it make 22 by frame 50, and none
    // has finished fading yet.
    EXPECT_GT(Fading(area->GetTransform()), 20);
}

TEST_F(DebrisTest, AFadingPieceShrinksToNothingInOneSecondAndGoes) {
    SpawnGame();
    engine::SceneObject* piece = engine::SceneObject::Create("Piece", &Area("Debris Area"));
    // Three different axis values show that the shrink is a common factor on the original scale,
    // not a fixed amount taken from each axis.
    piece->transform.SetLocalScale(engine::Vec3(2, 1, 0.5f));
    auto* debris = piece->AddComponent<Debris>();
    // The reference reads as null once the object is destroyed, when the raw pointer can no longer
    // be used.
    engine::Ref<engine::SceneObject> ref(piece);
    Frames(1);
    EXPECT_EQ(debris->OriginScale(), engine::Vec3(2, 1, 0.5f));
    Frames(29);  // 0.5 s in all
    // Half the time leaves half the scale: x goes from 2 to 1, and z from 0.5 to 0.25.
    EXPECT_NEAR(piece->transform.LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(piece->transform.LocalScale().z, 0.25f, 1e-3f);
    Frames(30);  // 1 s: not yet past it
    ASSERT_TRUE(ref.Get());
    EXPECT_NEAR(piece->transform.LocalScale().x, 0.0f, 1e-3f);
    // A scale below zero would turn the mesh inside out, so the shrink must stop at zero.
    EXPECT_GE(piece->transform.LocalScale().x, 0.0f);
    Frames(1);
    EXPECT_FALSE(ref.Get()) << "destroyed once the second is over";
}

}  // namespace

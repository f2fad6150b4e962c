/*
 * Tests the mixer apart from any sound output: a tree of groups, each with a level in decibels,
 * some of them bound to a named parameter. A parameter sets its group's own level, and the gain a
 * sound gets is that level combined with those of all groups above. The same rules are checked for
 * trees built in code and for trees read from JSON, where a problem is reported with its place and
 * no mixer is returned. Several tests use the shipped mixer file, so changing its groups or
 * parameters means changing them here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "AudioTestFiles.h"
#include "engine/audio/AudioMixer.h"

namespace {

using engine::AudioMixer;
using engine::AudioMixerGroup;

// In the order the mixer file lists them, since the names are compared as a sequence.
const char* const GAME_PARAMETERS[] = {"Music Volume", "Overlay Music Volume", "Sound FX Volume", "UI Volume",
                                       "Env Volume"};

// Read from the file rather than through Assets. The tests change levels and others expect the
// starting ones, so each call has to give a mixer in its starting state.
std::shared_ptr<AudioMixer> GameMixer() {
    std::string error;
    auto mixer = AudioMixer::Load(std::string(RUBBLE_CONTENT_DIR) + "/data/audio/mixer.json", &error);
    // ASSERT works only in functions returning void, so a failed load is noted here and each
    // caller stops on the null.
    EXPECT_TRUE(mixer) << error;
    return mixer;
}

// Gain is 10 to the power dB / 20, so -6 gives 0.501. At -80 the formula would still give 0.0001,
// but from there down the gain is exactly 0, while -79.9 is still above it. Going back, a gain of
// 0 has no logarithm and gets the silence level.
TEST(AudioMixerTest, DecibelsAndGain) {
    EXPECT_FLOAT_EQ(AudioMixer::DecibelsToGain(0), 1.0f);
    EXPECT_NEAR(AudioMixer::DecibelsToGain(-6), 0.501f, 1e-3);
    EXPECT_NEAR(AudioMixer::DecibelsToGain(6), 1.995f, 1e-3);
    EXPECT_NEAR(AudioMixer::DecibelsToGain(-70), 3.16e-4f, 1e-6);  // the lowest user level: quiet, not off
    EXPECT_GT(AudioMixer::DecibelsToGain(-79.9f), 0.0f);
    EXPECT_EQ(AudioMixer::DecibelsToGain(-80), 0.0f);
    EXPECT_EQ(AudioMixer::DecibelsToGain(-200), 0.0f);
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.02f, 0.01);
    EXPECT_EQ(AudioMixer::GainToDecibels(0.0f), AudioMixer::SILENCE_DB);
}

TEST(AudioMixerTest, GameMixerHasTheGroupTreeAndParameters) {
    auto mixer = GameMixer();
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->Name(), "Main");
    auto master = mixer->FindGroup("Master");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->Parent(), nullptr);
    EXPECT_EQ(mixer->ParameterNames(),
              std::vector<std::string>(std::begin(GAME_PARAMETERS), std::end(GAME_PARAMETERS)));
    const std::pair<const char*, const char*> bound[] = {{"Music Volume", "Music"},
                                                         {"Overlay Music Volume", "OverlayMusic"},
                                                         {"Sound FX Volume", "SoundFX"},
                                                         {"UI Volume", "UI"},
                                                         {"Env Volume", "Env"}};
    for (const auto& [param, groupName] : bound) {
        SCOPED_TRACE(param);
        auto group = mixer->ParameterGroup(param);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->Name(), groupName);
        EXPECT_EQ(group->Parent(), master);
        // Starts at a value other than the expected 0, so a GetFloat that wrote nothing would be
        // caught.
        float db = 1;
        EXPECT_TRUE(mixer->GetFloat(param, db));
        EXPECT_EQ(db, 0.0f);
    }
}

// Decibels add along the way to the top, which multiplies the gains: master 6 and music -6 cancel
// to 1.0, while effects at 0 keep 1.995. Gains above 1 are not cut off.
TEST(AudioMixerTest, LevelsCombineDownTheGroupTree) {
    struct Case {
        float masterDb, musicDb, sfxDb;
        float musicGain, sfxGain;
    };
    const Case cases[] = {
        {0, 0, 0, 1.0f, 1.0f},
        {-6, -6, 0, 0.251f, 0.501f},  // -12 dB in all for the music
        {0, -80, 0, 0.0f, 1.0f},      // silence on one branch only
        {-80, 0, 0, 0.0f, 0.0f},      // silence at the top silences all
        {0, -35, -70, 0.0178f, 3.16e-4f},
        {6, -6, 0, 1.0f, 1.995f},
    };
    auto mixer = GameMixer();
    ASSERT_TRUE(mixer);
    // The top group is not exposed; it is set through its group.
    auto master = mixer->FindGroup("Master");
    auto music = mixer->FindGroup("Music");
    auto sfx = mixer->FindGroup("SoundFX");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.masterDb << " / " << c.musicDb << " / " << c.sfxDb);
        master->SetVolumeDecibels(c.masterDb);
        EXPECT_TRUE(mixer->SetFloat("Music Volume", c.musicDb));
        EXPECT_TRUE(mixer->SetFloat("Sound FX Volume", c.sfxDb));
        // The tolerance is a fifth of a percent of the expected gain, because the gains run from
        // 0.0003 to 2. The small constant leaves room for rounding where the expected gain is 0.
        EXPECT_NEAR(music->EffectiveGain(), c.musicGain, 2e-3 * c.musicGain + 1e-7);
        EXPECT_NEAR(sfx->EffectiveGain(), c.sfxGain, 2e-3 * c.sfxGain + 1e-7);
        float db = 0;
        EXPECT_TRUE(mixer->GetFloat("Music Volume", db));
        // The parameter reads back the group's own level: with master and music at -6 it is -6,
        // not the combined -12.
        EXPECT_EQ(db, c.musicDb);
    }
}

TEST(AudioMixerTest, UnknownParametersChangeNothing) {
    auto mixer = GameMixer();
    ASSERT_TRUE(mixer);
    // A marker value: a failed GetFloat must leave the caller's variable as it was.
    float value = 42;
    EXPECT_FALSE(mixer->SetFloat("Master Volume", -10));
    EXPECT_FALSE(mixer->GetFloat("Master Volume", value));
    EXPECT_FALSE(mixer->GetFloat("music volume", value));  // names are exact
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(mixer->ClearFloat("nope"));
    for (const auto& g : mixer->Groups()) EXPECT_EQ(g->EffectiveGain(), 1.0f) << g->Name();
}

TEST(AudioMixerTest, ClearFloatRestoresTheStartingLevel) {
    // The starting level is -10 rather than 0, so a clear that just went to 0 dB would fail.
    const auto doc = nlohmann::json::parse(R"({"groups": [{"name": "Master"},
        {"name": "Music", "parent": "Master", "param": "Music Volume", "volume": -10}]})");
    std::string error;
    auto mixer = AudioMixer::FromJson(doc, "inline", &error);
    ASSERT_TRUE(mixer) << error;
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("Music Volume", db));
    EXPECT_EQ(db, -10.0f);
    mixer->SetFloat("Music Volume", -70);
    EXPECT_TRUE(mixer->ClearFloat("Music Volume"));
    mixer->GetFloat("Music Volume", db);
    EXPECT_EQ(db, -10.0f);
}

TEST(AudioMixerTest, BuiltInCodeKeepsTheTreeConsistent) {
    AudioMixer mixer;
    auto master = mixer.AddGroup("Master");
    auto fx = mixer.AddGroup("FX", master);
    ASSERT_TRUE(master && fx);
    EXPECT_FALSE(mixer.AddGroup("FX", master));  // names are unique
    EXPECT_FALSE(mixer.AddGroup("", master));
    AudioMixer other;
    // Carries the same name as this mixer's own top group, so parents have to be told apart by
    // identity and not by name.
    auto stranger = other.AddGroup("Master");
    EXPECT_FALSE(mixer.AddGroup("Child", stranger));  // parents must be this mixer's
    EXPECT_FALSE(mixer.ExposeVolume("P", stranger));
    EXPECT_TRUE(mixer.ExposeVolume("FX Volume", fx));
    EXPECT_FALSE(mixer.ExposeVolume("FX Volume", master));  // one group per parameter name
    EXPECT_TRUE(fx->IsWithin(*master));
    EXPECT_FALSE(master->IsWithin(*fx));
}

class AudioMixerFileTest : public audio_test::AudioFilesTest {};

TEST_F(AudioMixerFileTest, BadFilesAreReportedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* expected;  // part of the message
    };
    // Each file has one fault, named by the path to it in the JSON. A parent must be listed before
    // its children: B under A is refused when A comes second, though both are in the file.
    const Case cases[] = {
        {"[1, 2]", "(root): expected an object"},
        {R"({"groups": []})", "groups: expected a non-empty list"},
        {R"({"type": "VehicleData", "groups": [{"name": "A"}]})", "type: expected \"AudioMixer\""},
        {R"({"groups": [{"name": "A"}], "grups": 1})", "grups: unknown key"},
        {R"({"groups": [{"parent": "A"}]})", "groups[0].name: missing"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "groups[1].name: group \"A\" is listed twice"},
        {R"({"groups": [{"name": "B", "parent": "A"}, {"name": "A"}]})",
         "groups[0].parent: unknown group \"A\""},
        {R"({"groups": [{"name": "A", "param": "V"}, {"name": "B", "param": "V"}]})",
         "groups[1].param: parameter \"V\" is exposed twice"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "groups[0].volume: expected a number"},
        {R"({"groups": [{"name": "A", "gain": 1}]})", "groups[0].gain: unknown key"},
        {R"({"groups": [{"name": 5}]})", "groups[0].name: expected a non-empty string"},
        {"{not json", "not valid JSON"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Every case gets its own file, so the path found in the message belongs to the case at
        // hand.
        const std::string path = PathOf("mixer" + std::to_string(n++) + ".json");
        std::ofstream(path) << c.json;
        std::string error;
        EXPECT_FALSE(AudioMixer::Load(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioMixer::Load(PathOf("absent.json"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Reading goes on past the first fault, so one message covers both groups; the result is null all
// the same.
TEST_F(AudioMixerFileTest, EveryProblemOfAFileIsListed) {
    const std::string path = PathOf("many.json");
    std::ofstream(path) << R"({"groups": [{"name": "A", "gain": 1}, {"name": "B", "parent": "Z"}]})";
    std::string error;
    EXPECT_FALSE(AudioMixer::Load(path, &error));
    EXPECT_NE(error.find("groups[0].gain"), std::string::npos) << error;
    EXPECT_NE(error.find("groups[1].parent"), std::string::npos) << error;
}

}  // namespace

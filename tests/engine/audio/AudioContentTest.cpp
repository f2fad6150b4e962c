// Sounds, mixers and audio sources as content names them.
#include <gtest/gtest.h>

#include <fstream>

#include "AudioTestFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

using engine::Assets;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::SceneObject;

// A content folder of its own under the temp dir; the real one is back afterwards.
class AudioContentTest : public audio_test::AudioFilesTest {
protected:
    // Assets keeps its cache, error count and root for the whole process, so they are reset on
    // both sides of a test. Otherwise an asset or an error from one test would show up in the
    // next.
    void SetUp() override {
        AudioFilesTest::SetUp();
        Assets::Clear();
        Assets::ResetErrorCount();
    }
    void TearDown() override {
        Assets::Clear();
        Assets::ResetErrorCount();
        // Put back for every test, whether or not it called UseOwnContent, so a later suite in the
        // same process finds the shipped content.
        Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        AudioFilesTest::TearDown();
    }
    void UseOwnContent() { Assets::SetContentRoot(dir_.string()); }
    // Missing folders are made first, since a file stream does not create them. The stream is a
    // temporary, so the file is complete when this returns.
    void WriteText(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    // Builds a tree from JSON and brings it to life; null when it had problems.
    SceneObject* Build(const std::string& json, int* errors = nullptr) {
        const nlohmann::json node = nlohmann::json::parse(json);  // read until Finish
        engine::TreeBuilder b;
        SceneObject* root = b.BuildTree(node, "speaker.json");
        const bool ok = b.Finish();
        // Filled in before the early return, so a caller expecting failure still gets the count.
        if (errors) *errors = b.Errors();
        if (!ok) {
            // The tree has not been attached to the runtime, so it is freed here.
            delete root;
            return nullptr;
        }
        // Attaching wakes the components, so a source that plays on awake is already playing when
        // Build returns.
        rt.Attach(root, nullptr);
        return root;
    }

    engine::Runtime rt;
};

TEST_F(AudioContentTest, GeneratedSoundsAreFoundByName) {
    std::string error;
    auto coin = AudioClip::FromContent("sounds/coin", &error);
    ASSERT_TRUE(coin) << error;
    EXPECT_EQ(coin->Path(), AudioClip::GeneratedRoot() + "/sounds/coin.wav");
    EXPECT_EQ(coin->ContentPath(), "sounds/coin");
    EXPECT_EQ(coin->Name(), "coin");
    // Clips are compared by pointer: the same sound asked for again, with or without its
    // extension, must be the same object and not an equal copy.
    EXPECT_EQ(AudioClip::FromContent("sounds/coin"), coin);  // opened once, shared
    EXPECT_EQ(AudioClip::FromContent("sounds/coin.wav"), coin);
}

TEST_F(AudioContentTest, ShippedSoundsAreFilesUnderTheContentFolder) {
    UseOwnContent();
    // libsndfile does not create folders, so this one has to exist before the sounds are written.
    std::filesystem::create_directories(dir_ / "audio");
    ASSERT_TRUE(audio_test::WriteSound(PathOf("audio/theme.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100,
                                       audio_test::Sine(4410, 1, 44100, 440, 0.5)));
    ASSERT_TRUE(audio_test::WriteSound(PathOf("audio/beep.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050,
                                       audio_test::Sine(2205, 1, 22050, 440, 0.5)));
    std::string error;
    // The name has no extension and the file is an .ogg, so the lookup has to try more than .wav.
    // The beep below is asked for by its full file name instead.
    auto theme = AudioClip::FromContent("audio/theme", &error);
    ASSERT_TRUE(theme) << error;
    EXPECT_EQ(theme->SampleCount(), 4410);
    auto beep = AudioClip::FromContent("audio/beep.wav", &error);
    ASSERT_TRUE(beep) << error;
    EXPECT_EQ(beep->Frequency(), 22050);
}

// Two kinds of failure: a path of the wrong form (empty, absolute, climbing with \"..\" or without
// a file name) and a well-formed path that leads to no sound. The second message repeats the path
// as it was written, extension included.
TEST_F(AudioContentTest, SoundPathsThatCannotBeUsedSayWhy) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"", "is not a sound path"},
        {"/etc/passwd", "is not a sound path"},
        {"../secret.wav", "is not a sound path"},
        {"sounds/../../x", "is not a sound path"},
        {"sounds/", "is not a sound path"},
        {"sounds/not_a_sound", "no sound \"sounds/not_a_sound\""},
        {"audio/missing.wav", "no sound \"audio/missing.wav\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(AudioClip::FromContent(c.path, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AudioContentTest, AnAudioSourceFromContentPlaysOnAwake) {
    SceneObject* speaker = Build(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/music_loop", "loop": true, "volume": 0.5,
         "spatialBlend": 1, "minDistance": 2, "maxDistance": 50, "time": 0.25,
         "outputAudioMixerGroup": "Music"}]})");
    ASSERT_TRUE(speaker);
    auto* s = speaker->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->Name(), "music_loop");
    ASSERT_TRUE(s->outputAudioMixerGroup);
    // A bare group name is looked up in the main mixer; a group of another mixer is written as
    // path, colon, group.
    EXPECT_EQ(s->outputAudioMixerGroup, AudioMixer::Main()->FindGroup("Music"));
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
    EXPECT_TRUE(s->IsPlaying());
    // No frame has been run, so the position is still the start time: 0.25 s at 44100 per second
    // is sample 11025.
    EXPECT_EQ(s->TimeSamples(), 44100 / 4);
}

TEST_F(AudioContentTest, BadSoundsAndGroupsInContentAreReportedWhereTheyAre) {
    UseOwnContent();
    // A second mixer in the test's own content folder, for the cases that name a mixer by path and
    // for the good one at the end.
    WriteText(
        "data/audio/other.json",
        R"({"type": "AudioMixer", "name": "Other", "groups": [{"name": "Top"}, {"name": "Low", "parent": "Top"}]})");
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"clip", R"("sounds/nothing_here")", "no sound \"sounds/nothing_here\""},
        {"clip", "3", "expected a sound path"},
        {"outputAudioMixerGroup", R"("Drums")", "has no group \"Drums\""},
        {"outputAudioMixerGroup", R"("data/audio/missing:Top")", "no audio mixer \"data/audio/missing\""},
        {"outputAudioMixerGroup", R"("data/audio/other:Music")", "mixer \"Other\" has no group \"Music\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy the
        // checks.
        engine::LogCapture cap;
        int errors = 0;
        // The value goes in as raw JSON, which is why the strings in the table carry their own
        // quotes and the 3 arrives as a number.
        const std::string json =
            std::string(R"({"name": "Speaker", "components": [{"type": "AudioSource", ")") + c.field +
            "\": " + c.value + "}]}";
        EXPECT_FALSE(Build(json, &errors));
        EXPECT_GE(errors, 1);
        EXPECT_TRUE(cap.Contains(c.message)) << ::testing::PrintToString(cap.Errors());
        // The report must also point into the tree: component 0 of the list, then the field at
        // fault.
        EXPECT_TRUE(cap.Contains(std::string("/components/0/") + c.field))
            << ::testing::PrintToString(cap.Errors());
    }
    // The other mixer's groups are found by its path.
    SceneObject* ok = Build(R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "outputAudioMixerGroup": "data/audio/other:Low"}]})");
    ASSERT_TRUE(ok);
    auto group = ok->GetComponent<AudioSource>()->outputAudioMixerGroup;
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Name(), "Low");
    EXPECT_EQ(group->Parent()->Name(), "Top");
}

TEST_F(AudioContentTest, TheGameMixerIsADataAssetAndTheMainMixer) {
    AudioMixer* mixer = Assets::Load<AudioMixer>(AudioMixer::MAIN_PATH);
    ASSERT_TRUE(mixer);
    // The same pointer, so levels set through either way of reaching the mixer are seen by both.
    EXPECT_EQ(AudioMixer::Main(), mixer);
    EXPECT_EQ(mixer->Name(), "Main");
    EXPECT_EQ(mixer->ParameterNames().size(), 5u);
    ASSERT_TRUE(mixer->ParameterGroup("Env Volume"));
    EXPECT_EQ(mixer->ParameterGroup("Env Volume")->Parent(), mixer->FindGroup("Master"));
    // SetUp put the count back to zero, so this covers what this test loaded and nothing before
    // it.
    EXPECT_EQ(Assets::ErrorCount(), 0);
}

// As an asset, a mixer with problems is still returned with the groups that could be built, unlike
// AudioMixer::Load, which gives null. Each problem is reported by its zero-based place in the
// list.
TEST_F(AudioContentTest, AMixerAssetWithProblemsNamesEachOne) {
    UseOwnContent();
    WriteText("data/audio/broken.json", R"({"type": "AudioMixer", "name": "Broken", "groups": [
        {"name": "Master"},
        {"name": "Music", "parent": "Nowhere"},
        {"name": "Master"},
        {"name": "A", "param": "Level"},
        {"name": "B", "param": "Level"},
        {"parent": "Master"}]})");
    engine::LogCapture cap;
    AudioMixer* mixer = Assets::Load<AudioMixer>("data/audio/broken");
    ASSERT_TRUE(mixer);
    for (const char* message :
         {"groups[1].parent: unknown group \"Nowhere\"", "groups[2].name: group \"Master\" is listed twice",
          "groups[4].param: parameter \"Level\" is exposed twice", "groups[5].name: missing"}) {
        EXPECT_TRUE(cap.Contains(message)) << message << "\n" << ::testing::PrintToString(cap.Errors());
    }
    EXPECT_TRUE(cap.Contains("broken.json"));
    EXPECT_EQ(Assets::ErrorCount(), 4);
    // What could be built is there.
    EXPECT_TRUE(mixer->FindGroup("A"));
    // Its parameter name was already taken by group A, which costs it the parameter but not the
    // group. Music is left out altogether, because its parent is unknown.
    EXPECT_TRUE(mixer->FindGroup("B"));
    EXPECT_FALSE(mixer->FindGroup("Music"));
}

TEST_F(AudioContentTest, WithoutAMixerFileTheMainMixerIsABareMaster) {
    UseOwnContent();
    engine::LogCapture cap;
    AudioMixer* mixer = AudioMixer::Main();
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(cap.Contains("no mixer at \"data/audio/mixer\""));
    ASSERT_EQ(mixer->Groups().size(), 1u);
    EXPECT_EQ(mixer->Groups().front()->Name(), "Master");
    EXPECT_TRUE(mixer->ParameterNames().empty());
    EXPECT_EQ(AudioMixer::Main(), mixer);  // said once, then kept
    // Back on the real content, the real mixer is found again.
    Assets::Clear();
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    // Clearing the assets also lets go of the bare mixer, so the main mixer is looked up again
    // under the restored root.
    EXPECT_EQ(AudioMixer::Main()->Name(), "Main");
}

}  // namespace

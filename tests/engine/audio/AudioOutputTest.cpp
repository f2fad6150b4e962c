// What is actually heard: sources mixed by OpenAL on its loopback device through the frame
// loop, and the WAV file the game writes with --audio-out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AudioTestFiles.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

using audio_test::ReadChannelPeaks;
using audio_test::ReadPeak;
using audio_test::SineClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SceneObject;

constexpr int RATE = 44100;
constexpr float DT = 1.0f / 60.0f;

class AudioOutputTest : public audio_test::AudioFilesTest {
protected:
    // Mixes `frames` frames with a quarter second of sine playing from the start, into a file.
    struct Scene {
        glm::vec3 sound{0.0f};
        float spatialBlend = 0.0f;
        glm::vec3 listenerEuler{0.0f};
        bool muted = false;
    };
    void Mix(const std::string& file, const Scene& scene, int frames) {
        engine::Runtime rt;
        AudioSystem::Output output;
        output.file = file;
        output.mute = scene.muted;
        AudioSystem::StartOutput(output);
        ASSERT_STREQ(AudioSystem::Backend().Name(), "openal");
        SceneObject* ears = SceneObject::Create("Main Camera");
        ears->AddComponent<engine::AudioListener>();
        ears->transform.SetEulerAngles(scene.listenerEuler);
        SceneObject* speaker = SceneObject::Create("Speaker");
        speaker->transform.SetPosition(scene.sound);
        auto* s = speaker->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = SineClip(RATE / 4);
        s->spatialBlend = scene.spatialBlend;
        s->Play();
        rt.RunFrames(frames, DT);
        // The runtime going away closes the backend, which finishes the file.
    }
};

TEST_F(AudioOutputTest, ASourcePlayedThroughTheFrameLoopIsInTheMix) {
    const std::string file = PathOf("mix.wav");
    Mix(file, {}, 30);
    const auto whole = ReadPeak(file);
    EXPECT_EQ(whole.frames, RATE / 2);
    EXPECT_GT(ReadPeak(file, 0, RATE / 4 - 200).peak, 0.1f);
    EXPECT_LT(ReadPeak(file, RATE / 4 + 200).peak, 1e-4f);  // over with the clip
}

TEST_F(AudioOutputTest, MutedTheMixIsSilent) {
    const std::string file = PathOf("muted.wav");
    Scene scene;
    scene.muted = true;
    Mix(file, scene, 30);
    const auto whole = ReadPeak(file);
    EXPECT_EQ(whole.frames, RATE / 2);
    EXPECT_EQ(whole.peak, 0.0f);
    EXPECT_FALSE(AudioSystem::IsMuted());  // undone with the runtime
}

TEST_F(AudioOutputTest, WhatIsOnTheListenersRightIsHeardOnTheRight) {
    struct Case {
        const char* name;
        glm::vec3 sound;
        glm::vec3 listenerEuler;
        int louder;  // 0 left, 1 right
    };
    // The listener looks along its +Z with +X on its right, like the camera.
    const Case cases[] = {
        {"right", {5, 0, 0}, {0, 0, 0}, 1},
        {"left", {-5, 0, 0}, {0, 0, 0}, 0},
        {"turned round", {5, 0, 0}, {0, 180, 0}, 0},
        {"turned left", {0, 0, 5}, {0, -90, 0}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = PathOf("pan" + std::to_string(n++) + ".wav");
        Scene scene;
        scene.sound = c.sound;
        scene.spatialBlend = 1.0f;
        scene.listenerEuler = c.listenerEuler;
        Mix(file, scene, 15);
        const auto peaks = ReadChannelPeaks(file);
        ASSERT_EQ(peaks.size(), 2u);
        EXPECT_GT(peaks[static_cast<std::size_t>(c.louder)],
                  1.5f * peaks[static_cast<std::size_t>(1 - c.louder)])
            << "left " << peaks[0] << " right " << peaks[1];
    }
}

// The game executable sits beside the folder of the test binaries.
std::filesystem::path GameExecutable() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path().parent_path() / "rubble";
}

TEST_F(AudioOutputTest, TheGameWritesWhatItPlaysToTheAudioOutFile) {
    const auto game = GameExecutable();
    ASSERT_TRUE(std::filesystem::exists(game)) << game << " is missing: build the rubble target first";
    struct Case {
        const char* name;
        const char* extra;
        bool silent;
    };
    // The start scene plays its music from the first frame.
    const Case cases[] = {{"sound", "", false}, {"muted", " --mute", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = PathOf(std::string(c.name) + ".wav");
        const std::string command = "'" + game.string() + "' --headless --seconds 2 --quiet --save-dir '" +
                                    PathOf("save") + "' --audio-out '" + out + "'" + c.extra + " > '" +
                                    PathOf("log.txt") + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto mix = ReadPeak(out);
        EXPECT_EQ(mix.frames, 2 * RATE);
        if (c.silent) {
            EXPECT_EQ(mix.peak, 0.0f);
        } else {
            EXPECT_GT(mix.peak, 0.05f);
        }
    }
}

}  // namespace

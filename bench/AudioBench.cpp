// Mixing cost: 256 voices, each a looping harmonic hum at its own pitch and place, for ten
// seconds of sound in 1/60 s steps. "rtf" is seconds of sound mixed per second of wall time.
// Then the frame step of the audio room with many moving sources, and the game's sound pool
// under a steady rain of short sounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALAudioBackend.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"

namespace {

constexpr int VOICES = 256;
constexpr int RATE = 44100;
constexpr float STEP = 1.0f / 60.0f;
constexpr int STEPS = 600;  // 10 s

std::shared_ptr<engine::AudioClip> Hum() {
    std::vector<float> s(RATE);
    for (int i = 0; i < RATE; ++i)
        for (int h = 1; h <= 8; ++h) s[i] += 0.1f / h * std::sin(2.0f * 3.14159265f * 70.0f * h * i / RATE);
    return engine::AudioClip::FromSamples("hum", 1, RATE, std::move(s));
}

void Mix(benchmark::State& state, engine::AudioBackend& audio) {
    engine::AudioMixer mixer;
    auto fx = mixer.AddGroup("FX", mixer.AddGroup("Master"));
    auto clip = Hum();
    audio.SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    for (int i = 0; i < VOICES; ++i) {
        const auto v = audio.CreateVoice();
        audio.SetClip(v, clip);
        audio.SetLoop(v, true);
        audio.SetOutputGroup(v, fx);
        audio.SetVolume(v, 0.05f);
        audio.SetPitch(v, 0.6f + 0.8f * static_cast<float>(i) / VOICES);
        audio.SetSpatialBlend(v, 1.0f);
        const float a = 0.37f * static_cast<float>(i);
        audio.SetPosition(v, {20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)});
        audio.Play(v, (i * 997) % RATE);
    }
    for (auto _ : state)
        for (int s = 0; s < STEPS; ++s) audio.Update(STEP);
    state.counters["rtf"] = benchmark::Counter(STEPS * STEP * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    state.counters["voices"] = VOICES;
}

void BM_AudioMixOpenALLoopback256(benchmark::State& state) {
    engine::AudioBackend::Options options;
    options.forceLoopback = true;
    engine::OpenALAudioBackend audio(options);
    if (!audio.IsOpen()) {
        state.SkipWithError("OpenAL loopback device unavailable");
        return;
    }
    Mix(state, audio);
}
BENCHMARK(BM_AudioMixOpenALLoopback256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The headless game's audio: bookkeeping only.
void BM_AudioNull256(benchmark::State& state) {
    engine::NullAudioBackend audio;
    Mix(state, audio);
}
BENCHMARK(BM_AudioNull256)->Unit(benchmark::kMillisecond)->UseRealTime();

// One audio frame step with N enabled sources that all moved since the last frame (the
// worst case: every position is handed to the backend again), on the null backend.
void BM_AudioFrameStepMovingSources(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Runtime rt;
    auto clip = Hum();
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Source");
        auto* s = o->AddComponent<engine::AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->Play();
        objects.push_back(o);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += STEP;
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->transform.SetPosition({std::cos(t + static_cast<float>(i)), 0.0f, t});
        engine::AudioSystem::Step(STEP);
    }
    state.counters["per_source"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioFrameStepMovingSources)->Arg(64)->Arg(1024);

// The game's pool: each frame plays 8 short hits (a quarter second each) at scattered
// places, so about 120 units are in play and the rest are reused first in, first out.
void BM_AudioManagerShortSounds(benchmark::State& state) {
    engine::Runtime rt;
    game::AudioManager* manager = game::AudioManager::Instance();
    if (!manager) {
        state.SkipWithError("no audio manager");
        return;
    }
    game::AudioData hit;
    hit.clips = {engine::AudioClip::FromSamples("hit", 1, RATE, std::vector<float>(RATE / 4, 0.0f))};
    hit.volumeVariant = 0.1f;
    hit.pitchVariant = 0.1f;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i, ++n)
            manager->Play(&hit, engine::Vec3(static_cast<float>(n % 50), 0.0f, static_cast<float>(n % 37)),
                          1.0f);
        rt.Frame(STEP);
    }
    state.counters["units"] = static_cast<double>(manager->AudioUnits().size());
    state.counters["per_play"] =
        benchmark::Counter(8.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioManagerShortSounds);

}  // namespace

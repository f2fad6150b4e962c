// Mixing cost: 256 voices, each a looping harmonic hum at its own pitch and place, for ten
// seconds of sound in 1/60 s steps. "rtf" is seconds of sound mixed per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALAudioBackend.h"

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

}  // namespace

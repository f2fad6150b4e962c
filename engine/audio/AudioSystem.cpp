/*
 * Holds the audio state shared by the whole program and steps it once a frame. Sources enter and
 * leave the live list as they are enabled and disabled, and Step walks that list to bring their
 * voices up to date before the backend advances. Replacing the backend raises the epoch, which
 * makes the voice ids handed out before it invalid.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct State {
    std::unique_ptr<AudioBackend> backend;
    // Starts at 1 while a source's own epoch_ starts at 0, so a source that has never had a voice
    // does not match.
    std::uint64_t epoch = 1;
    // Enabled sources; each knows its index, so enabling and disabling cost O(1).
    std::vector<AudioSource*> live;
    // Enabled listeners in the order they were enabled.
    std::vector<Ref<AudioListener>> listeners;
    bool warnedListeners = false;
    bool muted = false;
};

State& S() {
    // Built on first use, so it does not depend on the order in which globals of different files
    // are set up.
    static State state;
    return state;
}

}  // namespace

void AudioSystem::RegisterSystems() {
    Runtime::RegisterSystem(Runtime::Phase::AfterLateFrame, 0, "audio",
                            [](Runtime&) { AudioSystem::Step(Time::DeltaTime()); });
    Runtime::RegisterSystem(Runtime::Phase::Shutdown, 0, "audio", [](Runtime&) { AudioSystem::Reset(); });
}

AudioBackend& AudioSystem::Backend() {
    State& s = S();
    // Made on demand, so a caller gets a working backend before any start-up choice has been made.
    if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
    return *s.backend;
}

std::uint64_t AudioSystem::Epoch() {
    return S().epoch;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = S();
    struct Moving {
        AudioSource* source;
        bool playing;
        std::int64_t position;
    };
    std::vector<Moving> moving;
    moving.reserve(s.live.size());
    // State and position have to be read while the old backend still exists; afterwards the voices
    // they come from are gone.
    for (AudioSource* source : s.live) moving.push_back({source, source->IsPlaying(), source->TimeSamples()});
    s.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // Raised before the sources move: they stamp their new voices with the current epoch, and a
    // later rise would disown those voices at once.
    s.epoch++;
    for (const Moving& m : moving) m.source->MoveToBackend(m.playing, m.position);
}

void AudioSystem::StartOutput(const Output& output) {
    AudioBackend::Options options;
    // A file takes precedence over both other settings, so asking for a file and a device writes
    // the file and leaves the sound card alone.
    if (!output.file.empty()) {
        options.outputPath = output.file;
        options.forceLoopback = true;
        SetBackend(AudioBackend::Create(AudioBackend::Kind::OpenAL, options));
    } else if (output.device && !output.mute) {
        SetBackend(AudioBackend::Create(AudioBackend::Kind::OpenAL, options));
    } else {
        SetBackend(nullptr);
    }
    SetMuted(output.mute);
}

void AudioSystem::SetMuted(bool muted) {
    S().muted = muted;
}

bool AudioSystem::IsMuted() {
    return S().muted;
}

AudioListener* AudioSystem::Listener() {
    for (const Ref<AudioListener>& ref : S().listeners)
        if (AudioListener* l = ref.Get()) return l;
    return nullptr;
}

int AudioSystem::LiveSourceCount() {
    return static_cast<int>(S().live.size());
}

void AudioSystem::Step(float dt) {
    State& s = S();
    AudioBackend& backend = Backend();
    backend.SetPaused(Time::TimeScale() <= 0.0f);
    if (AudioListener* listener = Listener()) {
        const Transform& t = listener->GetTransform();
        backend.SetListener(ToBackendSpace(t.Position()), ToBackendSpace(t.Forward()),
                            ToBackendSpace(t.Up()));
    }
    // Sync runs no user code, so the list stays as it is while it is walked.
    for (AudioSource* source : s.live) source->Sync();
    // Comes last, so the time that passes here is played with this frame's listener, positions and
    // volumes.
    backend.Update(dt);
}

void AudioSystem::Reset() {
    State& s = S();
    SetMuted(false);
    // No sources are carried over: the runtime that owned them is going away.
    s.backend = std::make_unique<NullAudioBackend>();
    // Raised here too, so a source destroyed after the reset does not take its old voice id to the
    // new backend.
    s.epoch++;
    s.listeners.clear();
    s.warnedListeners = false;
}

void AudioSystem::AddLive(AudioSource* source) {
    State& s = S();
    // An index of 0 or more means the source is already listed, so a repeated call changes
    // nothing.
    if (source->liveIndex_ >= 0) return;
    source->liveIndex_ = static_cast<int>(s.live.size());
    s.live.push_back(source);
}

void AudioSystem::RemoveLive(AudioSource* source) {
    State& s = S();
    const int i = source->liveIndex_;
    // OnDisable, OnDestroy and the destructor all come here, so a source that is already off the
    // list must be let through without touching another one's slot.
    if (i < 0 || i >= static_cast<int>(s.live.size()) || s.live[static_cast<std::size_t>(i)] != source)
        return;
    // The last entry fills the gap: taking A out of [A, B, C] leaves [C, B], with C's index now 0.
    // If the source is itself the last, it is written onto its own slot, which is why its index is
    // set to -1 only at the end.
    AudioSource* last = s.live.back();
    s.live[static_cast<std::size_t>(i)] = last;
    last->liveIndex_ = i;
    s.live.pop_back();
    source->liveIndex_ = -1;
}

void AudioSystem::AddListener(AudioListener* listener) {
    State& s = S();
    // Drops dead references and any earlier entry of this listener, so one that is added again
    // goes to the end of the line.
    s.listeners.erase(
        std::remove_if(s.listeners.begin(), s.listeners.end(),
                       [&](const Ref<AudioListener>& r) { return !r.Get() || r.Get() == listener; }),
        s.listeners.end());
    s.listeners.push_back(Ref<AudioListener>(listener));
    if (s.listeners.size() > 1 && !s.warnedListeners) {
        s.warnedListeners = true;
        // The front entry can be dereferenced because the dead references were erased just above.
        Log::Warning("audio: ", s.listeners.size(), " audio listeners are enabled; only the one on \"",
                     s.listeners.front()->Owner().name, "\" is heard");
    }
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    State& s = S();
    s.listeners.erase(
        std::remove_if(s.listeners.begin(), s.listeners.end(),
                       [&](const Ref<AudioListener>& r) { return !r.Get() || r.Get() == listener; }),
        s.listeners.end());
}

}  // namespace engine

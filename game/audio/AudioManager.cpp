/*
 * Turns play requests into configured sound units. The Play overloads all end in the one that
 * takes data, position and volume, which gets a unit from the pool or makes one, sets it up and
 * starts it. Queued requests wait in a deque that OnFrame empties into the same method. Levels
 * follow a separate path, from a setter through SetLevel to the mixer's exposed parameters.
 * Instance() makes the manager on demand and keeps it in one static reference.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroupCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/AudioCategory.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioUnit.h"
#include "game/core/GameOptions.h"

namespace game {

RUBBLE_RECORD(AudioManager::PlayQueueInfo, "AudioManager.PlayQueueInfo") {
    type.Field("pos", &AudioManager::PlayQueueInfo::pos);
    type.Field("audioData", &AudioManager::PlayQueueInfo::audioData);
    type.Field("volume", &AudioManager::PlayQueueInfo::volume);
}

RUBBLE_TYPE(AudioManager, "AudioManager", engine::Component) {
    // The hook looks the manager up on each call instead of capturing it, so it can be installed
    // before a manager exists, and changing a level may be what creates one. The environment level
    // is not part of this hook.
    GameOptions::SetSoundLevelsHook([](float music, float sfx) {
        if (AudioManager* m = AudioManager::Instance()) {
            m->SetMusicVolume(music);
            m->SetSfxVolume(sfx);
        }
    });
    type.Field("category", &AudioManager::category);
    type.Field("enableRecycle", &AudioManager::enableRecycle);
    type.Field("playingArea", &AudioManager::playingArea);
    type.Field("idleArea", &AudioManager::idleArea);
    type.Field("audioMixer", &AudioManager::audioMixer);
    type.Field("soundFxMixerGroup", &AudioManager::soundFxMixerGroup);
    type.Field("uiMixerGroup", &AudioManager::uiMixerGroup);
    type.Field("bgmMixerGroup", &AudioManager::bgmMixerGroup);
    type.Field("overlayBgmMixerGroup", &AudioManager::overlayBgmMixerGroup);
    type.Field("envMixerGroup", &AudioManager::envMixerGroup);
    type.Field("audioUnitPrefab", &AudioManager::audioUnitPrefab);
    type.Field("playQueueGap", &AudioManager::playQueueGap);
    type.Field("playQueueMaxLength", &AudioManager::playQueueMaxLength);
}

namespace {

// The player's sound switch reaches the mixer through the options.

// Without its template the game still gets a manager: the main mixer's groups by their
// usual names, and units made in code.
AudioManager* MakeBareManager() {
    engine::SceneObject* object = engine::SceneObject::Create(AudioManager::TEMPLATE_NAME);
    engine::SceneObject* playing = engine::SceneObject::Create("Playing Area", &object->transform);
    engine::SceneObject* idle = engine::SceneObject::Create("Idle Area", &object->transform);
    auto* m = object->AddComponent<AudioManager>();
    m->playingArea = playing;
    m->idleArea = idle;
    engine::AudioMixer* mixer = engine::AudioMixer::Main();
    m->audioMixer = mixer;
    m->soundFxMixerGroup = mixer->FindGroup("SoundFX");
    m->uiMixerGroup = mixer->FindGroup("UI");
    m->bgmMixerGroup = mixer->FindGroup("Music");
    m->overlayBgmMixerGroup = mixer->FindGroup("OverlayMusic");
    m->envMixerGroup = mixer->FindGroup("Env");
    return m;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    if (AudioManager* live = instance.Get()) return live;
    if (!engine::Runtime::HasCurrent()) return nullptr;
    AudioManager* manager = engine::Resources::SpawnSurvivor<AudioManager>(TEMPLATE_NAME);
    if (!manager) {
        // Sounds still play without the designer's set-up, on a bare manager.
        manager = MakeBareManager();
        // SpawnSurvivor covers a manager made from the template; a bare one has to be marked here,
        // or a scene switch would take it away.
        engine::SceneManager::MarkSurvivor(&manager->Owner());
    }
    instance = manager;
    return manager;
}

void AudioManager::OnCreate() {
    instance = this;
    idleAudioUnits.clear();
}

float AudioManager::LevelToDecibels(float level) {
    const float t = level > 0.0f ? std::min(level, 1.0f) : 0.0f;  // NaN counts as 0
    // Linear in decibels, not in amplitude: level 0.5 gives -70 + 70 * 0.5 = -35 dB, and 0.25
    // gives -52.5 dB.
    return MIN_LEVEL_DB + (0.0f - MIN_LEVEL_DB) * t;
}

void AudioManager::SetLevel(float level, const char* first, const char* second) {
    // The setters store the level before calling this, so without a mixer the getter still reports
    // the new value although no parameter changes.
    if (!audioMixer) return;
    const float db = LevelToDecibels(level);
    audioMixer->SetFloat(first, db);
    if (second) audioMixer->SetFloat(second, db);
}

void AudioManager::SetMusicVolume(float value) {
    musicVolume = value;
    SetLevel(value, "Music Volume", "Overlay Music Volume");
}

void AudioManager::SetSfxVolume(float value) {
    sfxVolume = value;
    SetLevel(value, "Sound FX Volume", "UI Volume");
}

void AudioManager::SetEnvVolume(float value) {
    envVolume = value;
    SetLevel(value, "Env Volume", nullptr);
}

AudioUnit* AudioManager::Play(AudioData* audioData, const engine::Vec3& position, float volume) {
    if (!audioData || audioData->mute) return nullptr;
    AudioUnit* unit = GetIdleAudioUnit();
    if (!unit) return nullptr;
    unit->SetAudioData(audioData);
    unit->SetVolume(volume);
    unit->SetPosition(position);
    // Starting comes last, so the unit has its data, volume and position before it plays.
    unit->SetIsPlaying(true);
    return unit;
}

AudioUnit* AudioManager::Play(AudioData* audioData, float volume) {
    return Play(audioData, engine::Vec3(0.0f), volume);
}

AudioUnit* AudioManager::Play(AudioData* audioData) {
    return Play(audioData, engine::Vec3(0.0f), 1.0f);
}

AudioUnit* AudioManager::Play(const std::string& name, const engine::Vec3& position) {
    // A missing category gives null data, which the main overload answers with null, the same as
    // for an unknown name.
    return Play(category ? (*category)[name] : nullptr, position, 1.0f);
}

AudioUnit* AudioManager::Play(const std::string& name) {
    return Play(name, engine::Vec3(0.0f));
}

// With a bound of 2, requests are taken at sizes 0, 1 and 2, so three can wait. Null or muted data
// is not checked here; such an entry takes its turn and then plays nothing.
void AudioManager::PlayQueued(const engine::Vec3& position, AudioData* audioData, float volume) {
    // The check comes before the append, so the queue can hold one entry past the bound.
    if (static_cast<int>(playQueue.size()) > playQueueMaxLength) return;
    playQueue.push_back({position, audioData, volume});
}

AudioUnit* AudioManager::GetIdleAudioUnit() {
    // With recycling off the pool is not consulted and each request makes a new unit.
    if (enableRecycle) {
        while (!idleAudioUnits.empty()) {
            AudioUnit* unit = idleAudioUnits.front().Get();
            idleAudioUnits.pop_front();
            // A unit destroyed from outside while it waited is passed over.
            if (!unit || unit->IsDestroying() || unit->Owner().IsDestroying()) continue;
            unit->inUse = true;
            return unit;
        }
    }
    return MakeUnit();
}

AudioUnit* AudioManager::MakeUnit() {
    engine::SceneObject* object = nullptr;
    if (audioUnitPrefab) {
        object = engine::Spawn(audioUnitPrefab);
        if (!object) return nullptr;
    } else {
        object = engine::SceneObject::Create("Audio Unit");
        // Kept from starting by itself, since no sound has been assigned yet.
        object->AddComponent<engine::AudioSource>()->playOnAwake = false;
        object->AddComponent<AudioUnit>();
    }
    AudioUnit* unit = object->GetComponent<AudioUnit>();
    if (!unit) {
        // Only an object from the template can lack the component, because the other branch adds
        // it, so audioUnitPrefab is not null here.
        engine::Log::Error("Audio unit template \"", audioUnitPrefab->Path(),
                           "\" has no AudioUnit on its root");
        engine::Destroy(object);
        return nullptr;
    }
    unit->inUse = true;
    audioUnits.push_back(unit);
    return unit;
}

int AudioManager::NextAudioID() {
    return ++audioID;
}

void AudioManager::OnFrame() {
    if (playQueue.empty()) return;
    playQueueTimer += engine::Time::DeltaTime();
    // With a gap of 0.1 s and frames of 0.04 s the timer reads 0.04, 0.08, 0.12, so a play starts
    // on the third frame, and the reset drops the extra 0.02. The timer stands still while the
    // queue is empty, so the first entry also waits out the gap.
    if (playQueueTimer < playQueueGap) return;
    playQueueTimer = 0.0f;
    // Copied, because pop_front destroys the entry that a reference would point to.
    const PlayQueueInfo info = playQueue.front();
    playQueue.pop_front();
    Play(info.audioData, info.pos, info.volume);
}

// Returns the address of the member, so a known group that was never assigned gives a non-null
// pointer to an empty shared_ptr. Only a number that matches no enumerator, such as 5, gives null.
const std::shared_ptr<engine::AudioMixerGroup>* AudioManager::GroupFor(int mixerGroup) const {
    switch (static_cast<AudioData::MixerGroup>(mixerGroup)) {
        case AudioData::MixerGroup::SoundFX:
            return &soundFxMixerGroup;
        case AudioData::MixerGroup::Music:
            return &bgmMixerGroup;
        case AudioData::MixerGroup::UI:
            return &uiMixerGroup;
        case AudioData::MixerGroup::Env:
            return &envMixerGroup;
        case AudioData::MixerGroup::OverlayMusic:
            return &overlayBgmMixerGroup;
    }
    return nullptr;
}

engine::Transform* AudioManager::PlayingArea() const {
    engine::SceneObject* o = playingArea.Get();
    return o ? &o->transform : nullptr;
}

engine::Transform* AudioManager::IdleArea() const {
    engine::SceneObject* o = idleArea.Get();
    return o ? &o->transform : nullptr;
}

}  // namespace game

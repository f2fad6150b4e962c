#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Record.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace game {

class AudioCategory;
class AudioData;
class AudioUnit;

// The one sound dispatcher of the application: hands out pooled sound units, configures
// them from the sound data and takes them back when they finish; turns the player's music,
// sound-effect and environment levels into the mixer's exposed parameters. Made from the
// built-in template "SYS Audio Manager" on first use and kept across scene switches.
class AudioManager : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* TEMPLATE_NAME = "SYS Audio Manager";
    // A user level of 0 is this many decibels; 1 is 0 dB.
    static constexpr float MIN_LEVEL_DB = -70.0f;

    // A play waiting in the play queue.
    struct PlayQueueInfo {
        RUBBLE_RECORD_MARK;
        engine::Vec3 pos{0.0f};
        AudioData* audioData = nullptr;
        float volume = 1.0f;
    };

    static inline engine::Ref<AudioManager> instance;

    // The catalogue for plays by name.
    AudioCategory* category = nullptr;
    // Finished units go back to the pool; when false they are destroyed.
    bool enableRecycle = true;
    // Parents of the units while they play and while they wait in the pool.
    engine::Ref<engine::SceneObject> playingArea;
    engine::Ref<engine::SceneObject> idleArea;
    // Owner of the exposed volume parameters.
    engine::AudioMixer* audioMixer = nullptr;
    // The output group of each AudioData::MixerGroup.
    std::shared_ptr<engine::AudioMixerGroup> soundFxMixerGroup;
    std::shared_ptr<engine::AudioMixerGroup> uiMixerGroup;
    std::shared_ptr<engine::AudioMixerGroup> bgmMixerGroup;
    std::shared_ptr<engine::AudioMixerGroup> overlayBgmMixerGroup;
    std::shared_ptr<engine::AudioMixerGroup> envMixerGroup;
    // An object with an audio source and an AudioUnit. Without one, units are made in code.
    const engine::Template* audioUnitPrefab = nullptr;
    // Minimum spacing of queued plays, in seconds, and the bound of the queue.
    float playQueueGap = 0.0f;
    int playQueueMaxLength = 0;

    // The manager, made from its template on first use. Null only when it cannot be made
    // at all (no runtime).
    static AudioManager* Instance();

    // The player's levels, 0..1. Writing one sets its mixer parameters to -70 dB at 0 up
    // to 0 dB at 1 (the level limited to 0..1 first).
    float MusicVolume() const { return musicVolume; }
    void SetMusicVolume(float value);
    float SfxVolume() const { return sfxVolume; }
    void SetSfxVolume(float value);
    float EnvVolume() const { return envVolume; }
    void SetEnvVolume(float value);
    // The decibels of a level.
    static float LevelToDecibels(float level);

    // Plays a sound at a position with a volume factor: the playing unit, or null when
    // there is no sound data, it is muted or no unit could be made.
    AudioUnit* Play(AudioData* audioData, const engine::Vec3& position, float volume);
    AudioUnit* Play(AudioData* audioData, float volume);
    AudioUnit* Play(AudioData* audioData);
    // By the category's name of the sound; null for a name it does not hold.
    AudioUnit* Play(const std::string& name, const engine::Vec3& position);
    AudioUnit* Play(const std::string& name);
    // Queues a play; queued plays start one per frame, at least playQueueGap apart. A
    // request is dropped while the queue holds more than playQueueMaxLength entries.
    void PlayQueued(const engine::Vec3& position, AudioData* audioData, float volume);
    // The unit at the head of the pool, or a new one (null when none can be made).
    AudioUnit* GetIdleAudioUnit();
    // 1, 2, 3, ...: identifiers for callers that tell plays apart.
    int NextAudioID();

    // Every unit ever made (entries of destroyed units stay), the pool, the play queue.
    const std::vector<engine::Ref<AudioUnit>>& AudioUnits() const { return audioUnits; }
    const std::deque<engine::Ref<AudioUnit>>& IdleAudioUnits() const { return idleAudioUnits; }
    const std::deque<PlayQueueInfo>& PlayQueue() const { return playQueue; }
    float PlayQueueTimer() const { return playQueueTimer; }

    void OnCreate() override;
    void OnFrame() override;

    // The output group for a sound's group (null for a value outside the table).
    const std::shared_ptr<engine::AudioMixerGroup>* GroupFor(int mixerGroup) const;
    engine::Transform* PlayingArea() const;
    engine::Transform* IdleArea() const;

private:
    friend class AudioUnit;
    void SetLevel(float level, const char* first, const char* second);
    AudioUnit* MakeUnit();

    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    float envVolume = 1.0f;
    std::vector<engine::Ref<AudioUnit>> audioUnits;
    std::deque<engine::Ref<AudioUnit>> idleAudioUnits;
    std::deque<PlayQueueInfo> playQueue;
    float playQueueTimer = 0.0f;
    int audioID = 0;
};

}  // namespace game

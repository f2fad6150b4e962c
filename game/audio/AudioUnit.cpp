#include "game/audio/AudioUnit.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Destroy.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"

namespace game {

RUBBLE_TYPE(AudioUnit, "AudioUnit", engine::Component) {
    type.Field("id", &AudioUnit::id);
    type.Method("Play", &AudioUnit::Play);
    type.Method("Stop", &AudioUnit::Stop);
    type.Method("OnAudioFinishPlaying", &AudioUnit::OnAudioFinishPlaying);
}

engine::AudioSource* AudioUnit::Source() const {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    return audioSource.Get();
}

float AudioUnit::FadeIn() const {
    return audioData ? audioData->fade.x : 0.0f;
}

float AudioUnit::FadeOut() const {
    return audioData ? audioData->fade.y : 0.0f;
}

void AudioUnit::ApplyVolume() {
    if (engine::AudioSource* src = Source()) src->volume = fadeVolumeMultiplier * dataVolume * volume;
}

void AudioUnit::SetVolume(float value) {
    volume = value;
    ApplyVolume();
}

void AudioUnit::SetPitch(float value) {
    pitch = value;
    if (engine::AudioSource* src = Source()) src->pitch = dataPitch * value;
}

engine::Vec3 AudioUnit::Position() const {
    return GetTransform().Position();
}

void AudioUnit::SetPosition(const engine::Vec3& position) {
    GetTransform().SetPosition(position);
}

engine::Transform* AudioUnit::Target() const {
    engine::SceneObject* o = target.Get();
    return o ? &o->transform : nullptr;
}

void AudioUnit::SetTarget(engine::Transform* value) {
    target = value ? &value->Owner() : nullptr;
}

bool AudioUnit::IsPlaying() const {
    const engine::AudioSource* src = Source();
    return src && src->IsPlaying();
}

void AudioUnit::SetAudioData(game::AudioData* value) {
    audioData = value;
    if (!value) return;
    dataVolume = value->Volume();
    dataPitch = value->Pitch();
    engine::AudioSource* src = Source();
    std::shared_ptr<engine::AudioClip> clip = value->Clip();
    if (!src) return;
    // A new play: whatever the unit was playing is over.
    src->Stop();
    src->clip = clip;
    src->pitch = pitch * dataPitch;
    src->loop = value->loop;
    src->spatialBlend = value->spatialBlend;
    std::int64_t start = 0;
    if (value->randomStartPos && clip)
        start = static_cast<std::int64_t>(
            std::floor(engine::Random::Value() * static_cast<double>(clip->SampleCount())));
    src->SetTimeSamples(start);
    if (value->fade.x > 0.0f) fadeVolumeMultiplier = 0.0f;
    if (AudioManager* manager = AudioManager::instance.Get())
        if (const auto* group = manager->GroupFor(static_cast<int>(value->mixerGroup)))
            src->outputAudioMixerGroup = *group;
    ApplyVolume();
}

void AudioUnit::SetIsPlaying(bool value) {
    if (value) {
        if (!audioData) return;
        // A finish call of an earlier play must not end this one.
        CancelCalls();
        AudioManager* manager = AudioManager::instance.Get();
        if (!inUse && manager) {
            // Played again while it waited in the pool: it must not be handed out as well.
            auto& pool = manager->idleAudioUnits;
            pool.erase(std::remove_if(pool.begin(), pool.end(),
                                      [this](const engine::Ref<AudioUnit>& u) { return u.Get() == this; }),
                       pool.end());
        }
        inUse = true;
        playingTimer = 0.0f;
        sinceStart = 0.0f;
        isFadingOut = false;
        fadingOutTimer = 0.0f;
        // A sound that fades in starts silent, not with a frame at full volume.
        fadeVolumeMultiplier = FadeIn() > 0.0f ? 0.0f : 1.0f;
        SetVolume(volume);
        curDelay = audioData->Delay();
        engine::AudioSource* src = Source();
        float ends = 0.0f;  // seconds of play until the clip is over
        if (src) {
            src->SetEnabled(true);
            src->PlayDelayed(curDelay);
            if (src->clip && src->pitch > 0.0f) ends = (src->clip->Length() - src->Time()) / src->pitch;
        }
        // The clip runs for its remaining length divided by the pitch (a pitch of 2 plays
        // it in half the time). A pitch of 0 or below holds it, so nothing is left to hear
        // once the delay is over.
        if (!src || !src->loop)
            CallAfter(curDelay + std::max(0.0f, ends), [this] { OnAudioFinishPlaying(); });
        if (manager)
            if (engine::Transform* area = manager->PlayingArea()) GetTransform().SetParent(area, true);
        return;
    }
    if (!inUse) return;  // already back in the pool
    if (FadeOut() > 0.0f && IsPlaying()) {
        // A fade under way goes on; stopping again does not start it over.
        if (!isFadingOut) {
            fadingOutTimer = 0.0f;
            isFadingOut = true;
        }
        return;
    }
    OnAudioFinishPlaying();
    if (engine::AudioSource* src = Source()) src->Stop();
}

void AudioUnit::OnFrame() {
    if (!inUse) return;
    engine::AudioSource* src = Source();
    if (!src) return;
    const float dt = engine::Time::DeltaTime();
    const bool playing = src->IsPlaying();
    if (playing) {
        // Played time starts when the start delay is over.
        const float before = sinceStart;
        const float playedBefore = playingTimer;
        sinceStart += dt;
        playingTimer += std::max(0.0f, sinceStart - std::max(before, curDelay));
        if (engine::Transform* follow = Target()) SetPosition(follow->Position());
        const float fadeIn = FadeIn();
        if (fadeIn > 0.0f && playedBefore < fadeIn && playingTimer > playedBefore) {
            // The last step of the fade lands on full volume.
            fadeVolumeMultiplier = std::min(1.0f, playingTimer / fadeIn);
            ApplyVolume();
        }
    }
    const float fadeOut = FadeOut();
    if (fadeOut > 0.0f && !src->loop && src->clip && src->pitch > 0.0f) {
        // Remaining time as heard, so a pitched sound ends its fade as the clip ends.
        const float remaining = (src->clip->Length() - src->Time()) / src->pitch;
        if (remaining <= fadeOut) isFadingOut = true;
    }
    if (playing && isFadingOut) {
        fadingOutTimer += dt;
        fadeVolumeMultiplier = std::max(0.0f, (fadeOut - fadingOutTimer) / fadeOut);
        ApplyVolume();
        if (fadingOutTimer >= fadeOut) {
            fadingOutTimer = 0.0f;
            isFadingOut = false;
            OnAudioFinishPlaying();
            src->Stop();
        }
    }
}

void AudioUnit::OnAudioFinishPlaying() {
    // Twice (a stop after the finish call, or the other way round) must not pool it twice.
    if (!inUse) return;
    CancelCalls();
    AudioManager* manager = AudioManager::instance.Get();
    inUse = false;
    if (manager && !manager->enableRecycle) {
        engine::Destroy(&Owner());
        return;
    }
    target = nullptr;
    id = -1;
    isFadingOut = false;
    curDelay = 0.0f;
    dataPitch = 1.0f;
    playingTimer = 0.0f;
    sinceStart = 0.0f;
    fadingOutTimer = 0.0f;
    volume = 1.0f;
    dataVolume = 1.0f;
    fadeVolumeMultiplier = 1.0f;
    pitch = 1.0f;
    if (engine::AudioSource* src = Source()) src->SetEnabled(false);
    if (!manager) return;
    manager->idleAudioUnits.push_back(this);
    if (engine::Transform* area = manager->IdleArea()) GetTransform().SetParent(area, true);
}

}  // namespace game

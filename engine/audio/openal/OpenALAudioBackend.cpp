/*
 * Plays voices through OpenAL, on the sound card or on a loopback device whose mix Update renders
 * itself. A voice is a lasting record of settings, while an OpenAL source is a limited resource it
 * holds from Play until it is stopped or has ended. Setters write the record and pass it on to the
 * source if there is one. Update runs down the delays, refreshes the held sources, starts those
 * that are due, renders in loopback mode and takes back the sources that have finished. This
 * backend's context has to be current before any of its sources or buffers are touched.
 */
#include "engine/audio/openal/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The context whose calls are in effect; several backends may live at once (tests), and
// each makes its own context current before it talks to OpenAL.
ALCcontext* g_currentContext = nullptr;

// Enough for every sound the game can have going at once; the mixer's cost is per playing source.
constexpr ALCint MONO_SOURCES = 1024;
constexpr ALCint STEREO_SOURCES = 64;
// Loopback mixing goes in slices of this many frames.
constexpr std::int64_t RENDER_CHUNK = 1024;

// alGetError hands out the stored error and clears it, so what is logged here may come from any
// call since the last check, not just from the step named.
void CheckError(const char* what) {
    const ALenum err = alGetError();
    if (err != AL_NO_ERROR) Log::Error("audio: OpenAL error in ", what, ": ", alGetString(err));
}

}  // namespace

struct OpenALAudioBackend::Impl {
    struct Voice {
        VoiceSettings settings;
        ALuint source = 0;     // only while playing (or waiting out a delay)
        bool pending = false;  // waiting for its delay
        double delay = 0.0;    // seconds left
        std::int64_t startSample = 0;
    };
    // One uploaded clip, shared by the voices that play it. The weak pointer keeps this cache from
    // holding the clip in memory.
    struct ClipBuffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool paused = false;
    // ALC_SOFT_pause_device, for a sound card (the loopback device only mixes in Update).
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    bool hasRadius = false;
    bool hasFloat = false;
    std::string deviceName;
    int frequency = 44100;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    SNDFILE* out = nullptr;
    std::string outPath;
    // Counts what has been rendered on the loopback device; it stays 0 on a sound card.
    std::int64_t mixedFrames = 0;
    // The part of a frame, below 1, that the last step could not mix. Without it the mix would
    // slowly fall behind game time.
    double frameCarry = 0.0;
    float peak = 0.0f;
    std::vector<float> mix;

    std::map<VoiceId, Voice> voices;  // by id: walks go in creation order
    VoiceId nextId = 1;
    // The first list holds every source made, for Close to delete; the second holds those of them
    // that no voice has at the moment.
    std::vector<ALuint> allSources, freeSources;
    // Set once OpenAL refuses to make another source; from then on voices get by on returned ones.
    bool sourcesExhausted = false;
    bool warnedNoSource = false;
    // Keyed by address for look-up only; the weak pointer tells a reused address apart.
    std::map<const AudioClip*, ClipBuffer> buffers;

    glm::vec3 listener{0.0f};
    // The listener's axes, onto which Apply projects each sound. They are kept between calls, as
    // SetListener may fall back on the previous right.
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, -1};

    bool Open(const Options& options);
    void Close();
    void MakeCurrent() const {
        // The global mirrors OpenAL's own current context, so code that switches contexts has to
        // update it too, or this test would skip a switch that is needed.
        if (context && g_currentContext != context) {
            alcMakeContextCurrent(context);
            g_currentContext = context;
        }
    }
    Voice* Find(VoiceId id) {
        const auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    const Voice* Find(VoiceId id) const {
        const auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip);
    void PurgeBuffers();
    bool Acquire(Voice& v);
    void Release(Voice& v);
    void Apply(const Voice& v) const;
    // Setters keep the record and, for a voice that holds a source, pass the change on at once.
    template <class F>
    void Change(VoiceId id, F&& change) {
        // A voice without a source just has its record changed; Play sends the whole record once
        // it has acquired one.
        Voice* v = Find(id);
        if (!v) return;
        change(v->settings);
        if (v->source) {
            MakeCurrent();
            Apply(*v);
        }
    }
    void Render(std::int64_t frames);
    bool SourcePlaying(const Voice& v) const {
        if (!v.source) return false;
        // Starts as stopped, so a query that fails reads as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Sources held by a pause without the device extension are still playing.
        return state == AL_PLAYING || (paused && state == AL_PAUSED);
    }
};

// Tries the sound card first, unless a loopback or an output file is asked for, and falls back to
// the loopback device. On false both device and context are null, so there is nothing left to
// close.
bool OpenALAudioBackend::Impl::Open(const Options& options) {
    if (!options.forceLoopback && options.outputPath.empty()) {
        device = alcOpenDevice(nullptr);
        if (device) {
            // Key and value pairs closed by a 0. The source counts are requests, not promises;
            // Acquire finds the real limit when OpenAL refuses one.
            const ALCint attrs[] = {ALC_MONO_SOURCES, MONO_SOURCES, ALC_STEREO_SOURCES, STEREO_SOURCES, 0};
            context = alcCreateContext(device, attrs);
            if (!context) {
                alcCloseDevice(device);
                device = nullptr;
            }
        }
    }
    if (!context && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        // These functions belong to an extension and are looked up by name at run time. The device
        // is opened only if all three were found.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        const int rate = options.frequency > 0 ? options.frequency : 44100;
        if (openLoopback && formatSupported && renderSamples) device = openLoopback(nullptr);
        // Render depends on this format: its buffer holds interleaved stereo floats.
        if (device && formatSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            // No head-related filtering: the same mix on every machine.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                    ALC_STEREO_SOFT,
                                    ALC_FORMAT_TYPE_SOFT,
                                    ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY,
                                    rate,
                                    ALC_MONO_SOURCES,
                                    MONO_SOURCES,
                                    ALC_STEREO_SOURCES,
                                    STEREO_SOURCES,
                                    ALC_HRTF_SOFT,
                                    ALC_FALSE,
                                    0};
            context = alcCreateContext(device, attrs);
            loopback = context != nullptr;
        }
        // Reached when the format is refused as well as when the context fails, so the opened
        // device is closed in both cases.
        if (!context && device) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }
    if (!context) return false;

    // The al calls further down act on the current context, so this has to come before them.
    MakeCurrent();
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = loopback ? "loopback" : (name ? name : "default");
    ALCint rate = 0;
    // The device may run at another rate than the one asked for. The file header and the delay
    // arithmetic use the rate read back here.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    frequency = rate > 0 ? rate : 44100;
    if (!loopback && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        resumeDevice =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    hasRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS");
    // Without float support BufferFor uploads 16-bit samples instead.
    hasFloat = alIsExtensionPresent("AL_EXT_FLOAT32");
    // Attenuation is ours (see AudioBackend::DistanceGain); OpenAL only pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    CheckError("opening the device");

    if (!options.outputPath.empty()) {
        SF_INFO info{};
        info.samplerate = frequency;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        out = sf_open(options.outputPath.c_str(), SFM_WRITE, &info);
        if (out) {
            // A mix louder than full scale would wrap around when turned into 16-bit samples;
            // clipping holds it at the limit instead.
            sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
            outPath = options.outputPath;
        } else {
            // This costs the recording but not the sound: out stays null, Render skips the write
            // and Open still succeeds.
            Log::Error("audio: cannot write the mix to '", options.outputPath, "': ", sf_strerror(nullptr));
        }
    }
    return true;
}

// Takes things down in order of dependence: sources are stopped and detached before the buffers
// go, since OpenAL does not delete a buffer in use, then the context is destroyed and the device
// closed. After a failed Open it returns early.
void OpenALAudioBackend::Impl::Close() {
    if (out) {
        sf_close(out);
        out = nullptr;
    }
    if (!context) return;
    MakeCurrent();
    for (ALuint s : allSources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!allSources.empty()) alDeleteSources(static_cast<ALsizei>(allSources.size()), allSources.data());
    for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
    buffers.clear();
    // The context is released before it is destroyed. Clearing the global makes another live
    // backend set its own context again at its next call.
    alcMakeContextCurrent(nullptr);
    g_currentContext = nullptr;
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

// Returns the clip's buffer, uploading the samples on first use. 0 means the clip cannot be
// played, and Play then gives up.
ALuint OpenALAudioBackend::Impl::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    const auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    if (clip->Channels() > 2) {
        Log::Error("audio: clip '", clip->Name(), "' has ", clip->Channels(),
                   " channels; only mono and stereo play");
        return 0;
    }
    const std::vector<float>& data = clip->FloatSamples();
    if (data.empty()) return 0;  // the clip has said why
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const bool mono = clip->Channels() == 1;
    // OpenAL wants the size in bytes: 1000 stereo frames are 2000 values, which makes 8000 bytes
    // as floats and 4000 as 16-bit samples.
    if (hasFloat) {
        alBufferData(buffer, mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(float)), clip->Frequency());
    } else {
        const std::vector<std::int16_t> pcm = clip->Int16Samples();
        alBufferData(buffer, mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->Frequency());
    }
    const ALenum err = alGetError();
    // Checked before the buffer is stored, so a refused clip is not remembered and the next Play
    // tries it again.
    if (err != AL_NO_ERROR) {
        Log::Error("audio: OpenAL refused the samples of clip '", clip->Name(), "': ", alGetString(err));
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenALAudioBackend::Impl::PurgeBuffers() {
    // A clip nobody holds any more is on no source either (voices keep their clip).
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

// Gives the voice a source, a returned one if there is any and a new one otherwise. The voice must
// not hold one already, as it would be overwritten; Play releases first. On false the voice is
// left without a source.
bool OpenALAudioBackend::Impl::Acquire(Voice& v) {
    ALuint s = 0;
    if (!freeSources.empty()) {
        s = freeSources.back();
        freeSources.pop_back();
    } else if (!sourcesExhausted) {
        // Clears any older error, so that the check below speaks of alGenSources alone.
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            sourcesExhausted = true;
            s = 0;
        } else {
            // Close deletes what is listed here. The settings below are made once per source, and
            // Release leaves them in place for the next voice.
            allSources.push_back(s);
            // Positions are given in the listener's frame, attenuation is ours.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            // The default cap is 1, which would cut off an output gain above that, for instance
            // from a group set louder than 0 dB.
            alSourcef(s, AL_MAX_GAIN, 16.0f);
        }
    }
    if (!s) {
        if (!warnedNoSource) {
            Log::Warning("audio: all ", allSources.size(),
                         " OpenAL sources are busy; sounds are being skipped");
            warnedNoSource = true;
        }
        return false;
    }
    v.source = s;
    return true;
}

// Ends what the voice is doing and hands back its source, keeping the settings for the next Play.
// Without a source it makes no OpenAL call, so it also works on a backend that never opened.
void OpenALAudioBackend::Impl::Release(Voice& v) {
    v.pending = false;
    v.delay = 0.0;
    if (!v.source) return;
    alSourceStop(v.source);
    // A buffer still attached to a source cannot be deleted, so it is detached now for
    // PurgeBuffers to remove once its clip is gone.
    alSourcei(v.source, AL_BUFFER, 0);
    freeSources.push_back(v.source);
    v.source = 0;
}

// Sends the whole record to the voice's source, which must exist, with the context current. Change
// calls it after a setter, Play before a start and Update in each step.
void OpenALAudioBackend::Impl::Apply(const Voice& v) const {
    const VoiceSettings& s = v.settings;
    const ALuint src = v.source;
    alSourcef(src, AL_GAIN, s.OutputGain(listener));
    alSourcef(src, AL_PITCH, std::clamp(s.pitch, 0.0f, 255.0f));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // Placed on a unit sphere around the listener in the direction of the sound; the lower
    // the blend, the wider it is spread, down to everywhere at once for a flat sound.
    const glm::vec3 d = s.position - listener;
    // The offset seen along the listener's own axes, with ahead as -Z, the way OpenAL reads a
    // listener-relative position. A sound 5 units to the right gives (5, 0, 0), and (1, 0, 0) once
    // divided by its length.
    const glm::vec3 rel(glm::dot(d, right), glm::dot(d, up), -glm::dot(d, forward));
    const float dist = glm::length(rel);
    // Flat sounds and those right on top of the listener go to the centre, which also avoids
    // dividing by a distance close to 0.
    if (s.spatialBlend <= 0.0f || dist < 1e-4f) {
        alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
        if (hasRadius) alSourcef(src, AL_SOURCE_RADIUS, 0.0f);
    } else {
        const glm::vec3 dir = rel / dist;
        alSource3f(src, AL_POSITION, dir.x, dir.y, dir.z);
        // A blend of 1 gives radius 0, a single point; 0.25 gives 0.75, a wide source on the unit
        // sphere.
        if (hasRadius) alSourcef(src, AL_SOURCE_RADIUS, 1.0f - s.spatialBlend);
    }
}

// Pulls mixed sound out of the loopback device and feeds the peak, the file and the frame count.
// It must not run on a sound card, where renderSamples may be null. 2500 frames go in slices of
// 1024, 1024 and 452, and 0 frames do nothing.
void OpenALAudioBackend::Impl::Render(std::int64_t frames) {
    while (frames > 0) {
        const std::int64_t n = std::min(frames, RENDER_CHUNK);
        mix.resize(static_cast<std::size_t>(n) * 2);
        renderSamples(device, mix.data(), static_cast<ALCsizei>(n));
        for (float x : mix) peak = std::max(peak, std::abs(x));
        // This call counts frames, not single values, so n matches a buffer of 2 * n floats.
        if (out) sf_writef_float(out, mix.data(), n);
        mixedFrames += n;
        frames -= n;
    }
}

// When opening fails the object can still be used: voices can be made and set, while Play and
// Update return early for want of a context.
OpenALAudioBackend::OpenALAudioBackend(const Options& options) : impl_(std::make_unique<Impl>()) {
    if (!impl_->Open(options)) Log::Warning("audio: no OpenAL device could be opened");
}

OpenALAudioBackend::~OpenALAudioBackend() {
    impl_->Close();
}

bool OpenALAudioBackend::IsOpen() const {
    return impl_->context != nullptr;
}
bool OpenALAudioBackend::IsLoopback() const {
    return impl_->loopback;
}
const std::string& OpenALAudioBackend::DeviceName() const {
    return impl_->deviceName;
}
int OpenALAudioBackend::OutputFrequency() const {
    return impl_->frequency;
}
std::int64_t OpenALAudioBackend::MixedFrames() const {
    return impl_->mixedFrames;
}
float OpenALAudioBackend::MixedPeak() const {
    return impl_->peak;
}
void OpenALAudioBackend::ResetMixedPeak() {
    impl_->peak = 0.0f;
}

// Includes the sources of delayed voices, which hold theirs while they wait.
int OpenALAudioBackend::SourcesInUse() const {
    return static_cast<int>(impl_->allSources.size() - impl_->freeSources.size());
}

// Makes the record alone; an OpenAL source is taken at Play, so idle voices use none.
AudioBackend::VoiceId OpenALAudioBackend::CreateVoice() {
    const VoiceId id = impl_->nextId++;
    impl_->voices.emplace(id, Impl::Voice{});
    return id;
}

void OpenALAudioBackend::DestroyVoice(VoiceId voice) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v) return;
    impl_->MakeCurrent();
    // The source goes back before the record naming it is erased; otherwise no voice could use it
    // again.
    impl_->Release(*v);
    impl_->voices.erase(voice);
}

bool OpenALAudioBackend::HasVoice(VoiceId voice) const {
    return impl_->Find(voice) != nullptr;
}
int OpenALAudioBackend::VoiceCount() const {
    return static_cast<int>(impl_->voices.size());
}

void OpenALAudioBackend::SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v) return;
    impl_->MakeCurrent();
    // Released while the old clip is still held, so the source is off its buffer before that clip
    // may disappear. With no source left, the new clip is just written to the record, without
    // going through Change.
    impl_->Release(*v);
    v->settings.clip = std::move(clip);
}

void OpenALAudioBackend::SetVolume(VoiceId voice, float volume) {
    impl_->Change(voice, [&](VoiceSettings& s) { s.volume = volume; });
}
void OpenALAudioBackend::SetPitch(VoiceId voice, float pitch) {
    impl_->Change(voice, [&](VoiceSettings& s) { s.pitch = pitch; });
}
void OpenALAudioBackend::SetLoop(VoiceId voice, bool loop) {
    impl_->Change(voice, [&](VoiceSettings& s) { s.loop = loop; });
}
void OpenALAudioBackend::SetPosition(VoiceId voice, const glm::vec3& position) {
    impl_->Change(voice, [&](VoiceSettings& s) { s.position = position; });
}
void OpenALAudioBackend::SetSpatialBlend(VoiceId voice, float blend) {
    impl_->Change(voice, [&](VoiceSettings& s) { s.spatialBlend = std::clamp(blend, 0.0f, 1.0f); });
}
void OpenALAudioBackend::SetDistanceRange(VoiceId voice, float minDistance, float maxDistance) {
    impl_->Change(voice, [&](VoiceSettings& s) {
        s.minDistance = minDistance;
        s.maxDistance = maxDistance;
    });
}
void OpenALAudioBackend::SetOutputGroup(VoiceId voice, std::shared_ptr<const AudioMixerGroup> group) {
    // Moving out of the captured group works because Change calls the function at most once.
    impl_->Change(voice, [&](VoiceSettings& s) { s.group = std::move(group); });
}

// Restarts the voice from the given sample, giving up the source it had. If there is no playable
// clip or no free source, the voice ends up without one and IsPlaying is false.
void OpenALAudioBackend::Play(VoiceId voice, std::int64_t startSample, double delay) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v || !impl_->context) return;
    impl_->MakeCurrent();
    impl_->Release(*v);
    const std::shared_ptr<AudioClip>& clip = v->settings.clip;
    if (!clip || clip->SampleCount() <= 0) return;
    const ALuint buffer = impl_->BufferFor(clip);
    // The buffer comes first, so a clip that cannot be uploaded does not take up a source.
    if (!buffer || !impl_->Acquire(*v)) return;
    const ALuint src = v->source;
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    impl_->Apply(*v);
    const std::int64_t start = std::clamp<std::int64_t>(startSample, 0, clip->SampleCount() - 1);
    // Set on a source that is not playing, so it takes effect when alSourcePlay starts it.
    alSourcei(src, AL_SAMPLE_OFFSET, static_cast<ALint>(start));
    // A delayed sound takes its source now, so it cannot come up empty when its time arrives.
    // Update starts it.
    if (delay > 0.0) {
        v->pending = true;
        v->delay = delay;
        v->startSample = start;
    } else {
        alSourcePlay(src);
        // If the game is paused and the device cannot be, the new source is paused at once and
        // SetPaused resumes it with the others. In loopback nothing is rendered during a pause, so
        // the source can stay started.
        if (impl_->paused && !impl_->loopback && !impl_->pauseDevice) alSourcePause(src);
    }
    CheckError("starting a sound");
}

void OpenALAudioBackend::Stop(VoiceId voice) {
    Impl::Voice* v = impl_->Find(voice);
    if (!v) return;
    impl_->MakeCurrent();
    impl_->Release(*v);
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) const {
    const Impl::Voice* v = impl_->Find(voice);
    if (!v || !v->source) return false;
    // A waiting source has not been started in OpenAL, whose state would read as not playing.
    if (v->pending) return true;
    impl_->MakeCurrent();
    return impl_->SourcePlaying(*v);
}

std::int64_t OpenALAudioBackend::SamplePosition(VoiceId voice) const {
    const Impl::Voice* v = impl_->Find(voice);
    if (!v || !v->source) return 0;
    if (v->pending) return v->startSample;
    impl_->MakeCurrent();
    // A sound that has just ended reads as 0 even before Update takes its source back.
    if (!impl_->SourcePlaying(*v)) return 0;
    ALint offset = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

float OpenALAudioBackend::OutputGain(VoiceId voice) const {
    const Impl::Voice* v = impl_->Find(voice);
    return v ? v->settings.OutputGain(impl_->listener) : 0.0f;
}

// Stores the pose without calling OpenAL; the next Update applies it to the held sources. A
// forward of almost no length is replaced by -Z.
void OpenALAudioBackend::SetListener(const glm::vec3& position, const glm::vec3& forward,
                                     const glm::vec3& up) {
    impl_->listener = position;
    const float fl = glm::length(forward);
    const glm::vec3 f = fl > 1e-6f ? forward / fl : glm::vec3(0, 0, -1);
    // With forward (0, 0, -1) and up (0, 1, 0) this gives (1, 0, 0). The order of the operands
    // matters: swapped, left and right would change places.
    glm::vec3 r = glm::cross(f, up);
    const float rl = glm::length(r);
    // An up parallel to forward says nothing about roll: keep the previous right.
    r = rl > 1e-6f ? r / rl : impl_->right;
    impl_->forward = f;
    impl_->right = r;
    // Rebuilt from the other two, so an up that leans towards forward comes out at a right angle
    // to it.
    impl_->up = glm::cross(r, f);
}

void OpenALAudioBackend::SetPaused(bool paused) {
    Impl& m = *impl_;
    // The audio step calls this every frame, so a repeated value must not reach the device again.
    if (paused == m.paused) return;
    m.paused = paused;
    // In loopback the flag alone does it, since Update returns before it renders anything.
    if (!m.context || m.loopback) return;
    if (m.pauseDevice && m.resumeDevice) {
        (paused ? m.pauseDevice : m.resumeDevice)(m.device);
        return;
    }
    // Without the device extension, pause the sources that are playing one by one.
    m.MakeCurrent();
    for (auto& [id, v] : m.voices) {
        // Voices waiting out a delay have not been started, and their delay stands still because
        // Update does nothing during a pause.
        if (!v.source || v.pending) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        // alSourcePlay takes a paused source on from where it was held, while a stopped one would
        // start over; hence the test of the state.
        if (!paused && state == AL_PAUSED) alSourcePlay(v.source);
    }
}

bool OpenALAudioBackend::IsPaused() const {
    return impl_->paused;
}

// Advances the backend by dt seconds; a pause, or a step that is zero, negative or NaN, changes
// nothing. In loopback mode this call produces the sound, while on a card the sound runs by itself
// and just the delays, settings and returned sources are handled.
void OpenALAudioBackend::Update(float dt) {
    Impl& m = *impl_;
    if (!m.context || m.paused || !(dt > 0.0f)) return;
    m.MakeCurrent();

    // Sounds whose delay runs out within this step, by when.
    std::vector<std::pair<double, VoiceId>> starts;
    for (auto& [id, v] : m.voices) {
        if (!v.pending) continue;
        if (v.delay <= dt)
            starts.emplace_back(v.delay, id);
        else
            v.delay -= dt;
    }
    // Sorted by time and then by id, so the loopback part can move forward through the step, and
    // sounds due together start in the same order on each run.
    std::sort(starts.begin(), starts.end());
    // Group levels and the listener may have moved since the voices were set.
    for (const auto& [id, v] : m.voices)
        if (v.source) m.Apply(v);

    // Sends no settings, because the walk above has just applied them to waiting voices too, as
    // they hold a source.
    auto start = [&](VoiceId id) {
        Impl::Voice& v = m.voices.at(id);
        v.pending = false;
        v.delay = 0.0;
        alSourcePlay(v.source);
    };
    if (m.loopback) {
        // Mix exactly dt worth of sound, starting delayed voices at their frame.
        const double exact = static_cast<double>(dt) * m.frequency + m.frameCarry;
        // At 44100 Hz a step of 0.0167 seconds is 736.47 frames: 736 are mixed now, and 0.47 is
        // added to the next step.
        const auto frames = static_cast<std::int64_t>(std::floor(exact));
        m.frameCarry = exact - static_cast<double>(frames);
        std::int64_t done = 0;
        for (const auto& [when, id] : starts) {
            // Due times become frames within this step, kept between what is already mixed and the
            // end. With a delay of 0.01 seconds at 44100 Hz, 441 frames are rendered, then the
            // sound starts and the rest of the step contains it.
            const std::int64_t at = std::clamp<std::int64_t>(std::llround(when * m.frequency), done, frames);
            m.Render(at - done);
            done = at;
            start(id);
        }
        m.Render(frames - done);
    } else {
        // A sound card plays on its own clock, so delayed sounds start together here, at the step
        // in which they fall due.
        for (const auto& [when, id] : starts) start(id);
    }

    // Sounds that ended give their source back.
    for (auto& [id, v] : m.voices)
        if (v.source && !v.pending && !m.SourcePlaying(v)) m.Release(v);
    // Buffers of clips dropped since the last step are freed here; during a pause they wait, as
    // Update returns early.
    m.PurgeBuffers();
    CheckError("mixing");
}

}  // namespace engine

#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Closes a libsndfile handle when it goes out of scope.
struct SoundFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    explicit SoundFile(const std::string& path) { file = sf_open(path.c_str(), SFM_READ, &info); }
    ~SoundFile() {
        if (file) sf_close(file);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
};

void Report(std::string* error, const std::string& message) {
    if (error) *error = message;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
    SoundFile f(path);
    if (!f.file) {
        Report(error, "cannot open sound file '" + path + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (f.info.channels <= 0 || f.info.samplerate <= 0 || f.info.frames < 0) {
        Report(error, "sound file '" + path + "' has no usable format");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::filesystem::path(path).stem().string();
    clip->path_ = path;
    clip->frames_ = f.info.frames;
    clip->channels_ = f.info.channels;
    clip->frequency_ = f.info.samplerate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> samples) {
    if (channels <= 0 || frequency <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels));
    clip->samples_ = std::move(samples);
    clip->loaded_ = true;
    return clip;
}

float AudioClip::Length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

bool AudioClip::Preload() {
    if (loaded_) return true;
    SoundFile f(path_);
    if (!f.file) {
        Log::Error("cannot read sound file '", path_, "': ", sf_strerror(nullptr));
        return false;
    }
    if (f.info.channels != channels_ || f.info.samplerate != frequency_ || f.info.frames != frames_) {
        Log::Error("sound file '", path_, "' changed since it was opened");
        return false;
    }
    std::vector<float> data(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_));
    const sf_count_t read = sf_readf_float(f.file, data.data(), frames_);
    if (read != frames_) {
        Log::Error("sound file '", path_, "' ended early: read ", read, " of ", frames_, " frames");
        return false;
    }
    samples_ = std::move(data);
    loaded_ = true;
    return true;
}

void AudioClip::Unload() {
    if (path_.empty()) return;
    samples_.clear();
    samples_.shrink_to_fit();
    loaded_ = false;
}

const std::vector<float>& AudioClip::FloatSamples() {
    Preload();
    return samples_;
}

std::vector<std::int16_t> AudioClip::Int16Samples() {
    const std::vector<float>& in = FloatSamples();
    std::vector<std::int16_t> out(in.size());
    // libsndfile reads 16-bit files as s / 32768, so this scale gives their samples back exactly.
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(in[i] * 32768.0f), -32768L, 32767L));
    return out;
}

}  // namespace engine

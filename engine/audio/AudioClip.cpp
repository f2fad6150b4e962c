/*
 * Opens sound files through libsndfile in two steps: Load reads only the format, and the samples
 * follow when Preload, FloatSamples or Int16Samples first needs them. FromContent turns a content
 * path into file candidates, looks each up in a process-wide map and hands a new file to Load.
 * Preload opens the file again by its stored path and insists on the same format, so a clip's
 * frame count, channels and rate never change once it is made. Clips from FromSamples have no path
 * and hold their data from the start.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/content/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Closes a libsndfile handle when it goes out of scope.
struct SoundFile {
    SNDFILE* file = nullptr;
    // libsndfile expects this zeroed before a file is opened for reading.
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

constexpr const char* GENERATED_PREFIX = "sounds/";

std::string& GeneratedDir() {
    static std::string dir = RUBBLE_GENERATED_DIR;
    return dir;
}

// Opened clips by file, for the whole process: content names the same sound from many
// places, and its samples should be read once. Ordered by path, never iterated for play.
std::map<std::string, std::shared_ptr<AudioClip>>& ContentClips() {
    static std::map<std::string, std::shared_ptr<AudioClip>> clips;
    return clips;
}

// A relative path that stays inside its folder: no empty, "." or ".." parts, no backslashes.
bool IsInsideFolder(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty last part for "sounds/", so a trailing slash needs its own test.
    return path.back() != '/';
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
    SoundFile f(path);
    if (!f.file) {
        // A failed open leaves no handle, so the null argument asks libsndfile for its global
        // error.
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
    // The channel test comes first because the remainder would otherwise divide by zero. Five
    // samples in two channels are refused; an empty list makes a clip of 0 frames.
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

// Affects later lookups only: cached clips stay filed under the full path of the folder they came
// from.
void AudioClip::SetGeneratedRoot(std::string dir) {
    GeneratedDir() = std::move(dir);
}

const std::string& AudioClip::GeneratedRoot() {
    return GeneratedDir();
}

std::shared_ptr<AudioClip> AudioClip::FromContent(const std::string& contentPath, std::string* error) {
    if (!IsInsideFolder(contentPath)) {
        Report(error, "\"" + contentPath +
                          "\" is not a sound path (expected e.g. \"sounds/coin\" or \"audio/theme.ogg\")");
        return nullptr;
    }
    const bool generated = contentPath.rfind(GENERATED_PREFIX, 0) == 0;
    const std::string base = (generated ? GeneratedDir() : Assets::ContentRoot()) + "/" + contentPath;
    std::vector<std::string> candidates;
    if (std::filesystem::path(contentPath).has_extension()) {
        candidates.push_back(base);
    } else {
        for (const char* ext : {".wav", ".ogg", ".flac"}) candidates.push_back(base + ext);
    }
    auto& cache = ContentClips();
    for (const std::string& file : candidates) {
        const auto it = cache.find(file);
        // The cache is asked before the disk, so a clip opened once is still found if its file
        // disappears.
        if (it != cache.end()) return it->second;
        std::error_code ec;
        // With an error code the check does not throw; a failure counts as "not there" and the
        // next extension is tried.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::shared_ptr<AudioClip> clip = Load(file, error);
        // A file that exists but cannot be opened ends the search with Load's reason. Nothing is
        // cached, so a later call tries again.
        if (!clip) return nullptr;
        // "sounds/coin" and "sounds/coin.wav" can reach the same file and so share one clip, which
        // keeps the path of whichever request came first.
        clip->contentPath_ = contentPath;
        cache[file] = clip;
        return clip;
    }
    Report(error, "no sound \"" + contentPath + "\" (looked for " + candidates.front() +
                      (candidates.size() > 1 ? " and the same as .ogg, .flac" : "") + ")");
    return nullptr;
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
    // The buffer below is sized from the stored format, while libsndfile writes as many channels
    // per frame as the file has now; a mismatch could write past its end.
    if (f.info.channels != channels_ || f.info.samplerate != frequency_ || f.info.frames != frames_) {
        Log::Error("sound file '", path_, "' changed since it was opened");
        return false;
    }
    // Read into a local vector first, so a short read leaves the clip unloaded rather than half
    // filled.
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

// The reference is to the clip's own buffer, so Unload empties what a caller still holds.
const std::vector<float>& AudioClip::FloatSamples() {
    Preload();
    return samples_;
}

std::vector<std::int16_t> AudioClip::Int16Samples() {
    const std::vector<float>& in = FloatSamples();
    // The clamp matters at the top end: 1.0 scales to 32768, one more than 16 bits hold, and
    // becomes 32767, while -1.0 fits exactly as -32768.
    std::vector<std::int16_t> out(in.size());
    // libsndfile reads 16-bit files as s / 32768, so this scale gives their samples back exactly.
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(in[i] * 32768.0f), -32768L, 32767L));
    return out;
}

}  // namespace engine

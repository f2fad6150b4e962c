#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: its format is read when the clip is opened, its samples only on request
// (Preload, or the first time they are needed), so a catalogue of clips costs little
// until it plays.
class AudioClip {
public:
    // Opens a WAV, OGG or FLAC file (anything libsndfile reads) and reads its format.
    // Returns null, with the reason in *error when given, if the file cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error = nullptr);
    // A clip from samples in memory (interleaved by channel, -1..1); it is loaded already.
    // Returns null if channels or frequency is not positive or the samples are not whole frames.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> samples);
    // A clip named the way content names it: "sounds/coin" is a sound synthesised at build
    // time (<generated>/sounds/coin.wav); any other path is a file under the content folder
    // ("audio/theme.ogg"). Without an extension .wav, .ogg and .flac are tried in turn.
    // Each file is opened once per process and the clip shared. Null, with the reason in
    // *error when given, when there is no such sound or the path leaves its folder.
    static std::shared_ptr<AudioClip> FromContent(const std::string& contentPath,
                                                  std::string* error = nullptr);
    // Where "sounds/..." clips are looked for (default RUBBLE_GENERATED_DIR).
    static void SetGeneratedRoot(std::string dir);
    static const std::string& GeneratedRoot();

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without folder and extension ("engine_loop").
    const std::string& Name() const { return name_; }
    // The file it came from; empty for a clip made in memory.
    const std::string& Path() const { return path_; }
    // The content path it was found by ("sounds/coin"); empty when not found that way.
    const std::string& ContentPath() const { return contentPath_; }
    // Length in sample frames (samples per channel).
    std::int64_t SampleCount() const { return frames_; }
    int Channels() const { return channels_; }
    // Sample frames per second.
    int Frequency() const { return frequency_; }
    // Length in seconds.
    float Length() const;

    // Reads the sample data now. True when it is loaded; false (and an error line) when
    // the file can no longer be read.
    bool Preload();
    bool IsLoaded() const { return loaded_; }
    // Drops the sample data of a file clip; it is read again when needed. A clip made in
    // memory keeps its samples.
    void Unload();

    // The samples, interleaved by channel, in -1..1. Loads them if needed; empty when they
    // cannot be read.
    const std::vector<float>& FloatSamples();
    // The same samples as 16-bit integers.
    std::vector<std::int16_t> Int16Samples();

private:
    AudioClip() = default;

    std::string name_;
    std::string path_;
    std::string contentPath_;
    std::int64_t frames_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    bool loaded_ = false;
    std::vector<float> samples_;
};

}  // namespace engine

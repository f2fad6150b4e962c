// Synthesises the game's sound effects and music into a folder, as 16-bit 44.1 kHz mono
// WAV files. Everything is computed from fixed seeds, so a build always produces the same
// bytes. Usage: soundsynth <outdir>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Sounds.h"

namespace {

using soundsynth::Buffer;

// Pairs an output file name, relative to the output folder, with the function that renders its
// samples.
struct Sound {
    const char* file;
    Buffer (*make)();
};

// Order affects only the sequence of writing: the generators share no random state, so entries can
// be moved or added without altering other sounds.
const Sound SOUNDS[] = {
    {"engine_loop.wav", soundsynth::EngineLoop},
    {"engine_start.wav", soundsynth::EngineStart},
    {"reverse_beep.wav", soundsynth::ReverseBeep},
    {"music_loop.wav", soundsynth::MusicLoop},
    {"crunch.wav", soundsynth::Crunch},
    {"break.wav", soundsynth::Break},
    {"stress.wav", soundsynth::Stress},
    {"coin.wav", soundsynth::Coin},
    {"sell.wav", soundsynth::Sell},
    {"click.wav", soundsynth::Click},
    {"whoosh.wav", soundsynth::Whoosh},
    {"pop_in.wav", soundsynth::PopIn},
    {"pop_out.wav", soundsynth::PopOut},
    {"cannon.wav", soundsynth::Cannon},
    {"explosion.wav", soundsynth::Explosion},
    {"hit_marker.wav", soundsynth::HitMarker},
    {"upgrade.wav", soundsynth::Upgrade},
    {"negative.wav", soundsynth::Negative},
    {"reward.wav", soundsynth::Reward},
    {"finish.wav", soundsynth::Finish},
};

// Converts the samples to 16-bit PCM and writes them as one mono file, replacing an existing one.
// On failure it prints the reason and returns false; after a short write the partial file stays on
// disk.
bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double x = samples[i];
        // Clamping would let NaN through, and converting NaN to an integer is undefined.
        // Infinities also become silence here, not full scale.
        if (!std::isfinite(x)) x = 0;
        // Clamping first keeps the result within int16_t: 1.0 gives 32767, -1.0 gives -32767, and
        // 0.5 gives 16383.5, rounded to 16384.
        const double v = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
        pcm[i] = static_cast<std::int16_t>(v);
    }
    SF_INFO info{};
    info.samplerate = soundsynth::RATE;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "soundsynth: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // The count is in frames, which equals the sample count only because there is one channel.
    const sf_count_t written = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    const bool ok = written == static_cast<sf_count_t>(pcm.size());
    // The error text is read from the handle, so this must come before sf_close.
    if (!ok) std::fprintf(stderr, "soundsynth: short write to %s: %s\n", path.c_str(), sf_strerror(f));
    sf_close(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundsynth <outdir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundsynth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // One failed file does not stop the rest, but makes the exit code 1; wrong usage gives 2.
    int failures = 0;
    for (const Sound& s : SOUNDS)
        if (!WriteWav(dir / s.file, s.make())) ++failures;
    return failures ? 1 : 0;
}

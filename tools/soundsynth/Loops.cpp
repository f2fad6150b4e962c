#include <cmath>

#include "Sounds.h"

namespace soundsynth {

namespace {

// The engine's firing frequency: 630 samples per period, so one second holds exactly 70.
constexpr int ENGINE_PERIOD = 630;
constexpr double ENGINE_F0 = double(RATE) / ENGINE_PERIOD;

// Spectral hump of the exhaust: a few broad resonances give the hum its body.
double ExhaustShape(double f) {
    auto hump = [](double f, double centre, double width) {
        const double d = std::log2(f / centre) / width;
        return std::exp(-d * d);
    };
    return 0.25 + hump(f, 180, 1.0) + 0.7 * hump(f, 520, 0.8) + 0.35 * hump(f, 1500, 0.7);
}

}  // namespace

Buffer EngineLoop() {
    Rng rng(0xE161E);
    const std::size_t n = RATE;  // one second
    Buffer out(n, 0.0);
    // Harmonics of the firing frequency, plus quieter half orders (a four-stroke's uneven
    // beat); nothing above 5 kHz so the hum stays clean when played two or three times faster.
    const double half = ENGINE_F0 / 2;
    for (int k = 1; half * k < 5000; ++k) {
        const double f = half * k;
        const bool whole = k % 2 == 0;
        const double amp = (whole ? 1.0 : 0.22) * ExhaustShape(f) / std::pow(k / 2.0 + 0.5, 0.85);
        Phasor osc(f, rng.Range(0, TWO_PI));
        for (std::size_t i = 0; i < n; ++i) out[i] += amp * osc.Next();
    }
    // Mechanical texture: band-passed noise gated by the firing pulses. Filtered around the
    // loop so there is no seam.
    Buffer noise = Noise(rng, n);
    Biquad bp;
    bp.BandPass(1200, 0.8);
    FilterLooped(noise, bp);
    for (std::size_t i = 0; i < n; ++i) {
        const double ph = TWO_PI * double(i % ENGINE_PERIOD) / ENGINE_PERIOD;
        const double gate = std::pow(0.5 + 0.5 * std::cos(ph), 3.0);
        out[i] += 0.35 * gate * noise[i];
    }
    // A slow, slight unevenness (1 and 3 Hz: whole periods in the loop) so it does not
    // sound like an organ note.
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        out[i] *= 1.0 + 0.06 * std::sin(TWO_PI * 1.0 * t) + 0.04 * std::sin(TWO_PI * 3.0 * t + 1.0);
    }
    Normalize(out, 0.8);
    return out;
}

Buffer ReverseBeep() {
    // 1050 Hz = 42 samples per period: the one-second loop holds whole periods of the tone
    // and of its third harmonic.
    const double f = double(RATE) / 42.0;
    const std::size_t n = RATE;
    const double on = 0.45, ramp = 0.008;
    Buffer out(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        if (t >= on) break;
        double env = 1.0;
        if (t < ramp) env = 0.5 - 0.5 * std::cos(PI * t / ramp);
        if (t > on - ramp) env = 0.5 - 0.5 * std::cos(PI * (on - t) / ramp);
        const double w = TWO_PI * f * t;
        out[i] = env * (std::sin(w) + 0.3 * std::sin(3 * w) + 0.12 * std::sin(5 * w));
    }
    Normalize(out, 0.6);
    return out;
}

namespace {

constexpr double BPM = 120;
constexpr std::size_t BEAT = std::size_t(RATE * 60 / BPM);  // 22050 samples
constexpr int BARS = 8;

struct Note {
    double beat;
    int note;
    double beats;
};

// Bass pluck: a few harmonics whose upper ones die quickly.
Buffer Pluck(double freq, double seconds) {
    Buffer b(Samples(seconds));
    const std::size_t attack = Samples(0.004);
    for (int h = 1; h <= 6; ++h) {
        Phasor osc(freq * h);
        Decay decay(0.35 / h);
        const double amp = 1.0 / h;
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double env = i < attack ? double(i) / attack : decay.Next();
            b[i] += amp * osc.Next() * env;
        }
    }
    FadeEdges(b, 0, 0.02);
    return b;
}

// Soft pad: slow attack and release, two slightly detuned voices.
Buffer Pad(double freq, double seconds) {
    const double release = 0.4;
    Buffer b(Samples(seconds + release));
    const std::size_t attack = Samples(0.25), hold = Samples(seconds);
    for (double detune : {-0.8, 0.8})
        for (const auto& [h, gain] : {std::pair{1, 1.0}, std::pair{2, 0.25}, std::pair{3, 0.08}}) {
            Phasor osc((freq + detune) * h);
            Decay fall(release / 4);
            for (std::size_t i = 0; i < b.size(); ++i) {
                double env = i < attack ? double(i) / attack : 1.0;
                if (i >= hold) env *= fall.Next();
                b[i] += gain * env * osc.Next();
            }
        }
    FadeEdges(b, 0, 0.05);
    return b;
}

// Lead: a mallet-like tone with a touch of vibrato.
Buffer Lead(double freq, double seconds) {
    Buffer b(Samples(seconds + 0.5));
    const std::size_t attack = Samples(0.006), hold = Samples(seconds);
    Phasor vibrato(5.5);
    Decay body(0.6), second(0.15), third(0.08), release(0.08);
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        const double vib = 1.0 + 0.003 * vibrato.Next() * std::min(1.0, t / 0.3);
        phase += TWO_PI * freq * vib / RATE;
        const double s1 = std::sin(phase), c1 = std::cos(phase);
        const double s2 = 2 * s1 * c1, s3 = s1 * (3 - 4 * s1 * s1);
        double env = i < attack ? double(i) / attack : body.Next();
        if (i >= hold) env *= release.Next();
        b[i] = env * (s1 + 0.3 * s2 * second.Next() + 0.12 * s3 * third.Next());
    }
    FadeEdges(b, 0, 0.03);
    return b;
}

Buffer Kick() {
    Buffer b(Samples(0.3));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        const double f = 45 + 90 * std::exp(-t / 0.03);
        phase += TWO_PI * f / RATE;
        b[i] = std::sin(phase) * AttackDecay(t, 0.002, 0.09);
    }
    FadeEdges(b, 0, 0.02);
    return b;
}

Buffer Snare(Rng& rng) {
    Buffer b(Samples(0.25));
    Biquad bp;
    bp.BandPass(2200, 0.9);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        b[i] = 0.8 * bp.Process(rng.Bipolar()) * AttackDecay(t, 0.001, 0.06) +
               0.4 * std::sin(TWO_PI * 190 * t) * AttackDecay(t, 0.001, 0.04);
    }
    FadeEdges(b, 0, 0.02);
    return b;
}

Buffer Hat(Rng& rng) {
    Buffer b(Samples(0.06));
    Biquad hp;
    hp.HighPass(7000, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        b[i] = hp.Process(rng.Bipolar()) * AttackDecay(t, 0.0005, 0.015);
    }
    FadeEdges(b, 0, 0.01);
    return b;
}

// Feedback echo run around the loop twice, so the echoes of the last bar land in the first.
void EchoLooped(Buffer& buf, std::size_t delay, double feedback, double mix) {
    Buffer wet(buf.size(), 0.0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < buf.size(); ++i) {
            const std::size_t j = (i + buf.size() - delay) % buf.size();
            wet[i] = buf[j] * mix + wet[j] * feedback;
        }
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] += wet[i];
}

}  // namespace

Buffer MusicLoop() {
    Rng rng(0x30510);
    const std::size_t n = BEAT * 4 * BARS;  // 16 s
    Buffer out(n, 0.0), lead(n, 0.0);

    // C, Am, F, G twice, as root notes; chords are root, third and fifth.
    const int roots[BARS] = {48, 45, 41, 43, 48, 45, 41, 43};
    const bool minor[BARS] = {false, true, false, false, false, true, false, false};

    for (int bar = 0; bar < BARS; ++bar) {
        const std::size_t at = BEAT * 4 * bar;
        const int root = roots[bar];
        // Bass: root on the beat, fifth and octave on the off-beats.
        const int pattern[8] = {0, 0, 7, 0, 12, 0, 7, 0};
        for (int e = 0; e < 8; ++e)
            MixWrapped(out, Pluck(NoteFrequency(root - 12 + pattern[e]), 0.4), at + e * BEAT / 2, 0.34);
        // Pad: the chord an octave up, held for the bar.
        const int third = minor[bar] ? 3 : 4;
        for (int iv : {0, third, 7})
            MixWrapped(out, Pad(NoteFrequency(root + 12 + iv), 4.0 * BEAT / RATE), at, 0.07);
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths.
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0)
                MixWrapped(out, Kick(), at + b * BEAT, 0.55);
            else
                MixWrapped(out, Snare(rng), at + b * BEAT, 0.22);
        }
        for (int e = 0; e < 8; ++e) MixWrapped(out, Hat(rng), at + e * BEAT / 2, e % 2 ? 0.07 : 0.11);
    }

    static const Note melody[] = {
        {0, 76, 1},      {1, 79, 0.5},  {1.5, 76, 0.5},  {2, 72, 1},      {3, 74, 0.5},    {3.5, 76, 0.5},
        {4, 72, 1},      {5, 69, 1},    {6, 72, 0.5},    {6.5, 76, 0.5},  {7, 74, 1},      {8, 72, 1.5},
        {9.5, 69, 0.5},  {10, 72, 1},   {11, 74, 1},     {12, 71, 1},     {13, 74, 0.5},   {13.5, 79, 0.5},
        {14, 77, 1},     {15, 74, 1},   {16, 76, 0.5},   {16.5, 79, 0.5}, {17, 84, 1},     {18, 83, 0.5},
        {18.5, 79, 0.5}, {19, 76, 1},   {20, 81, 1},     {21, 79, 0.5},   {21.5, 76, 0.5}, {22, 72, 1},
        {23, 76, 1},     {24, 77, 1},   {25, 81, 0.5},   {25.5, 79, 0.5}, {26, 77, 1},     {27, 72, 1},
        {28, 74, 1},     {29, 71, 0.5}, {29.5, 74, 0.5}, {30, 79, 1.5},
    };
    for (const Note& m : melody) {
        const double seconds = m.beats * BEAT / RATE * 0.9;
        MixWrapped(lead, Lead(NoteFrequency(m.note), seconds), std::size_t(m.beat * BEAT), 0.3);
    }
    // Dotted-eighth echo on the lead only.
    EchoLooped(lead, BEAT * 3 / 4, 0.35, 0.35);
    for (std::size_t i = 0; i < n; ++i) out[i] += lead[i];

    Normalize(out, 0.7);
    return out;
}

}  // namespace soundsynth

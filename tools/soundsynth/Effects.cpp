#include <algorithm>
#include <array>
#include <cmath>

#include "Sounds.h"

namespace soundsynth {

namespace {

// Partials of a small metal bell (ratios slightly off the harmonic series).
const std::vector<std::pair<double, double>> BELL = {{1.0, 1.0}, {2.0, 0.35}, {2.76, 0.22}, {4.07, 0.1}};
// Softer, nearly harmonic chime for the interface.
const std::vector<std::pair<double, double>> CHIME = {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}};

// A tone whose frequency glides from f0 to f1 (exponentially), with the given partials.
Buffer Glide(double f0, double f1, double seconds, double attack, double tau,
             const std::vector<std::pair<double, double>>& partials) {
    Buffer b(Samples(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        phase += TWO_PI * f / RATE;
        double s = 0;
        for (const auto& [ratio, gain] : partials)
            if (f * ratio < RATE * 0.45) s += gain * std::sin(phase * ratio);
        b[i] = s * AttackDecay(t, attack, tau);
    }
    return b;
}

// Low-passed noise whose cutoff falls from c0 to c1: the body of a blast.
Buffer FallingNoise(Rng& rng, double seconds, double c0, double c1, double tau) {
    Buffer b(Samples(seconds));
    Biquad lp;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / RATE;
        if (i % 32 == 0) lp.LowPass(c1 + (c0 - c1) * std::exp(-t / (tau * 0.7)), 0.8);
        b[i] = lp.Process(rng.Bipolar()) * AttackDecay(t, 0.002, tau);
    }
    return b;
}

// Crumbs and grit: n filtered grains spread over [t0, t1], thinning out over time.
void Debris(Buffer& out, Rng& rng, int n, double t0, double t1, double f0, double f1, double gain) {
    for (int g = 0; g < n; ++g) {
        const double u = rng.Uniform();
        const double t = t0 + (t1 - t0) * u * u;
        const double f = f0 * std::pow(f1 / f0, rng.Uniform());
        const double level = gain * rng.Range(0.3, 1.0) * (1.0 - 0.7 * (t - t0) / (t1 - t0));
        AddGrain(out, rng, Samples(t), rng.Range(0.004, 0.02), f, rng.Range(2, 6), level);
    }
}

// Mixes a glide into out at time t.
void AddAt(Buffer& out, const Buffer& part, double t, double gain) {
    MixInto(out, part, Samples(t), gain);
}

Buffer Finished(Buffer b, double peak, double fadeOut = 0.01) {
    FadeEdges(b, 0.001, fadeOut);
    Normalize(b, peak);
    return b;
}

// 1 / h^0.9, the fall of the engine's harmonics.
const std::array<double, 41> HARMONIC_ROLLOFF = [] {
    std::array<double, 41> v{};
    for (int h = 1; h <= 40; ++h) v[h] = 1.0 / std::pow(h, 0.9);
    return v;
}();

}  // namespace

Buffer EngineStart() {
    Rng rng(0x57A27);
    const double total = 1.6;
    Buffer out(Samples(total), 0.0);
    // The starter motor: a whine rising with its speed.
    AddAt(out, Glide(420, 700, 0.75, 0.03, 0.6, {{1, 1}, {2, 0.4}, {3, 0.2}}), 0.0, 0.12);
    // Cranking: compression strokes at about 9 per second, speeding up a little.
    double t = 0.02;
    for (int k = 0; t < 0.7; ++k) {
        AddAt(out, Glide(38, 30, 0.09, 0.004, 0.03, {{1, 1}, {2, 0.7}, {3, 0.5}, {4, 0.3}, {6, 0.15}}), t,
              0.5);
        AddGrain(out, rng, Samples(t), 0.03, 900, 1.5, 0.25);
        t += 0.115 - 0.004 * k;
    }
    // The engine catches: revs up and settles to the idle pitch of the engine loop (70 Hz).
    {
        const double start = 0.68;
        const std::size_t n = out.size() - Samples(start);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double tt = double(i) / RATE;
            const double f =
                70 + 55 * std::exp(-std::pow((tt - 0.22) / 0.16, 2.0)) - 30 * std::exp(-tt / 0.05);
            phase += TWO_PI * f / RATE;
            // Harmonics h of (phase + 1.7) by the sine recurrence; the offset spreads their phases.
            const double x = phase + 1.7, c2 = 2 * std::cos(x);
            double prev = 0, cur = std::sin(x), s = 0;
            for (int h = 1; h * f < 5000 && h <= 40; ++h) {
                s += cur * HARMONIC_ROLLOFF[h];
                const double next = c2 * cur - prev;
                prev = cur;
                cur = next;
            }
            const double env =
                std::min(1.0, tt / 0.04) * (0.55 + 0.45 * std::exp(-std::pow((tt - 0.22) / 0.2, 2.0)));
            out[Samples(start) + i] += 0.25 * env * s;
        }
    }
    SoftClip(out, 1.5);
    return Finished(out, 0.85, 0.3);
}

Buffer Crunch() {
    Rng rng(0xC2C4);
    Buffer out(Samples(0.45), 0.0);
    AddAt(out, Glide(95, 50, 0.2, 0.002, 0.06, {{1, 1}, {2, 0.3}}), 0.0, 0.9);
    AddAt(out, FallingNoise(rng, 0.45, 3500, 400, 0.09), 0.0, 0.5);
    Debris(out, rng, 45, 0.0, 0.38, 300, 3500, 0.9);
    SoftClip(out, 1.2);
    return Finished(out, 0.89);
}

Buffer Break() {
    Rng rng(0xB2EA);
    Buffer out(Samples(0.6), 0.0);
    // The crack: a very short bright burst.
    Buffer crack(Samples(0.006));
    Biquad hp;
    hp.HighPass(2500, 0.7);
    for (std::size_t i = 0; i < crack.size(); ++i)
        crack[i] = hp.Process(rng.Bipolar()) * (1.0 - double(i) / crack.size());
    AddAt(out, crack, 0.0, 1.0);
    // The body of the piece: a few inharmonic modes, like a brick knocked.
    AddAt(out, Bell(165, 0.3, 0.05, {{1, 1}, {2.49, 0.6}, {4.42, 0.35}, {6.9, 0.2}}), 0.0, 0.8);
    AddAt(out, FallingNoise(rng, 0.3, 2500, 300, 0.05), 0.0, 0.45);
    // Falling crumbs.
    Debris(out, rng, 30, 0.04, 0.52, 1200, 5500, 0.45);
    return Finished(out, 0.89);
}

Buffer Stress() {
    Rng rng(0x5E55);
    const double total = 0.8;
    Buffer excite(Samples(total), 0.0);
    // Stick-slip: short bursts of friction whose rate wanders between 25 and 60 per second.
    double t = 0.0;
    while (t < total - 0.05) {
        const double u = t / total;
        const double rate = 25 + 35 * std::sin(PI * u) + rng.Range(-4, 4);
        const double env = std::sin(PI * u) * rng.Range(0.6, 1.0);
        const std::size_t at = Samples(t), len = Samples(0.002);
        for (std::size_t i = 0; i < len && at + i < excite.size(); ++i)
            excite[at + i] += env * rng.Bipolar() * (1.0 - double(i) / len);
        t += 1.0 / rate;
    }
    // The beam's modes ring on each burst.
    Buffer out(excite.size(), 0.0);
    const double modes[][3] = {{310, 30, 1.0}, {525, 26, 0.7}, {870, 22, 0.45}, {1420, 16, 0.25}};
    for (const auto& m : modes) {
        Biquad bp;
        bp.BandPass(m[0], m[1]);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += m[2] * bp.Process(excite[i]);
    }
    Normalize(out, 1.0);
    SoftClip(out, 2.0);
    return Finished(out, 0.75, 0.04);
}

Buffer Coin() {
    Buffer out(Samples(0.55), 0.0);
    AddAt(out, Bell(NoteFrequency(83), 0.09, 0.08, BELL, 0.001), 0.0, 0.7);    // B5
    AddAt(out, Bell(NoteFrequency(88), 0.47, 0.16, BELL, 0.001), 0.075, 1.0);  // E6
    return Finished(out, 0.8, 0.03);
}

Buffer Sell() {
    Rng rng(0x5E11);
    Buffer out(Samples(0.75), 0.0);
    // The drawer's click, then the bell and a jingle of coins.
    AddGrain(out, rng, 0, 0.02, 2000, 2.0, 0.8);
    AddGrain(out, rng, Samples(0.03), 0.015, 3200, 3.0, 0.5);
    AddAt(out, Bell(NoteFrequency(96), 0.65, 0.25, BELL), 0.06, 0.7);   // C7
    AddAt(out, Bell(NoteFrequency(100), 0.65, 0.25, BELL), 0.06, 0.5);  // E7
    for (int k = 0; k < 7; ++k) {
        const double t = rng.Range(0.08, 0.3);
        AddAt(out, Bell(rng.Range(3000, 6000), 0.12, 0.03, BELL), t, rng.Range(0.1, 0.25));
    }
    return Finished(out, 0.8, 0.05);
}

Buffer Click() {
    Rng rng(0xC11C);
    Buffer out(Samples(0.05), 0.0);
    AddAt(out, Glide(1900, 1700, 0.05, 0.0005, 0.006, {{1, 1}, {1.9, 0.3}}), 0.0, 1.0);
    AddGrain(out, rng, 0, 0.003, 5000, 1.0, 0.4);
    return Finished(out, 0.6, 0.01);
}

Buffer Whoosh() {
    Rng rng(0x3005);
    const double total = 0.6;
    Buffer out(Samples(total), 0.0);
    Biquad bp, lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double u = double(i) / out.size();
        if (i % 32 == 0) {
            // Sweep up, then back down: something passing close by.
            const double f = 350 * std::pow(2500.0 / 350.0, std::sin(PI * std::pow(u, 0.8)));
            bp.BandPass(f, 1.3);
            lp.LowPass(f * 0.6, 0.7);
        }
        const double env = std::pow(std::sin(PI * std::pow(u, 0.7)), 2.0);
        const double x = rng.Bipolar();
        out[i] = env * (bp.Process(x) + 0.4 * lp.Process(x));
    }
    return Finished(out, 0.7, 0.02);
}

Buffer PopIn() {
    Buffer out(Samples(0.15), 0.0);
    AddAt(out, Glide(380, 950, 0.15, 0.003, 0.045, CHIME), 0.0, 1.0);
    return Finished(out, 0.6, 0.02);
}

Buffer PopOut() {
    Buffer out(Samples(0.15), 0.0);
    AddAt(out, Glide(900, 360, 0.15, 0.003, 0.045, CHIME), 0.0, 1.0);
    return Finished(out, 0.6, 0.02);
}

Buffer Cannon() {
    Rng rng(0xCA77);
    Buffer out(Samples(1.2), 0.0);
    AddAt(out, FallingNoise(rng, 0.01, 12000, 8000, 0.004), 0.0, 1.0);
    AddAt(out, Glide(110, 38, 1.0, 0.002, 0.3, {{1, 1}, {2, 0.35}, {3, 0.1}}), 0.0, 1.0);
    AddAt(out, FallingNoise(rng, 1.2, 3000, 180, 0.18), 0.0, 0.9);
    SoftClip(out, 2.0);
    return Finished(out, 0.89, 0.1);
}

Buffer Explosion() {
    Rng rng(0xE4B1);
    Buffer out(Samples(2.2), 0.0);
    AddAt(out, Glide(85, 28, 1.8, 0.004, 0.5, {{1, 1}, {2, 0.4}, {3, 0.15}}), 0.0, 1.0);
    AddAt(out, FallingNoise(rng, 2.2, 2000, 120, 0.55), 0.0, 1.1);
    // Crackle: bright bits flying for the first second.
    for (int k = 0; k < 60; ++k) {
        const double u = rng.Uniform();
        const double t = 0.05 + 1.1 * u * u;
        AddGrain(out, rng, Samples(t), rng.Range(0.003, 0.012), rng.Range(1500, 6000), 2.0,
                 rng.Range(0.1, 0.4) * (1.2 - t));
    }
    SoftClip(out, 2.2);
    return Finished(out, 0.89, 0.25);
}

Buffer HitMarker() {
    Rng rng(0x4177);
    Buffer out(Samples(0.12), 0.0);
    AddAt(out, Bell(2600, 0.12, 0.025, {{1, 1}, {1.5, 0.5}}, 0.0005), 0.0, 1.0);
    AddGrain(out, rng, 0, 0.004, 6000, 1.0, 0.5);
    return Finished(out, 0.6, 0.02);
}

Buffer Upgrade() {
    Rng rng(0x0496);
    Buffer out(Samples(1.0), 0.0);
    const int arp[] = {72, 76, 79, 84};  // C E G C
    for (int k = 0; k < 4; ++k)
        AddAt(out, Bell(NoteFrequency(arp[k]), 1.0 - 0.08 * k, 0.3, CHIME, 0.003), 0.08 * k, 0.6);
    // Sparkle on top of the last note.
    for (int k = 0; k < 10; ++k)
        AddAt(out, Bell(rng.Range(3500, 7000), 0.15, 0.04, BELL), rng.Range(0.25, 0.6),
              rng.Range(0.05, 0.15));
    return Finished(out, 0.75, 0.1);
}

Buffer Negative() {
    Buffer out(Samples(0.32), 0.0);
    // Two low, buzzy, falling tones.
    const std::vector<std::pair<double, double>> buzz = {{1, 1}, {3, 0.33}, {5, 0.2}, {7, 0.14}};
    for (int k = 0; k < 2; ++k) {
        Buffer tone = Glide(k ? 185 : 220, k ? 175 : 210, 0.13, 0.005, 0.5, buzz);
        FadeEdges(tone, 0.0, 0.02);
        AddAt(out, tone, 0.16 * k, 1.0);
    }
    return Finished(out, 0.6, 0.02);
}

Buffer Reward() {
    Rng rng(0x2E3A);
    Buffer out(Samples(0.7), 0.0);
    AddAt(out, Bell(NoteFrequency(79), 0.2, 0.12, CHIME, 0.002), 0.0, 0.7);   // G5
    AddAt(out, Bell(NoteFrequency(86), 0.6, 0.22, CHIME, 0.002), 0.09, 0.9);  // D6
    for (int k = 0; k < 8; ++k)
        AddAt(out, Bell(rng.Range(4000, 8000), 0.1, 0.03, BELL), rng.Range(0.1, 0.45), rng.Range(0.05, 0.12));
    return Finished(out, 0.75, 0.05);
}

Buffer Finish() {
    Buffer out(Samples(1.7), 0.0);
    // A brassy tone: many harmonics, brighter at the attack.
    auto brass = [](double freq, double seconds) {
        Buffer b(Samples(seconds));
        for (std::size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / RATE;
            const double bright = 3 + 5 * std::exp(-t / 0.08);
            const double r = std::exp(-1.0 / bright);
            const double x = TWO_PI * freq * t, c2 = 2 * std::cos(x);
            double prev = 0, cur = std::sin(x), w = r, s = 0;
            for (int h = 1; h <= 12 && h * freq < RATE * 0.45; ++h) {
                s += cur * w / h;
                const double next = c2 * cur - prev;
                prev = cur;
                cur = next;
                w *= r;
            }
            const double env = std::min(1.0, t / 0.02) * (t < seconds - 0.15 ? 1.0 : (seconds - t) / 0.15);
            b[i] = env * s;
        }
        return b;
    };
    const int arp[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) AddAt(out, brass(NoteFrequency(arp[k]), 0.14), 0.12 * k, 0.5);
    for (int note : {72, 76, 79, 84}) AddAt(out, brass(NoteFrequency(note), 1.3), 0.36, 0.35);
    return Finished(out, 0.8, 0.2);
}

}  // namespace soundsynth

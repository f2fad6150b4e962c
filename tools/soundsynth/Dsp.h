#pragma once

#include <cstddef>
#include <vector>

#include "Rng.h"

namespace soundsynth {

inline constexpr int RATE = 44100;
inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TWO_PI = 2.0 * PI;

using Buffer = std::vector<double>;

// Number of samples in a duration.
inline std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(seconds * RATE + 0.5);
}

// Second-order filter (the usual audio cookbook shapes). Coefficients can be changed
// while running, which is how the sweeps are made.
class Biquad {
public:
    void LowPass(double freq, double q);
    void HighPass(double freq, double q);
    // Band-pass with 0 dB at the centre.
    void BandPass(double freq, double q);
    double Process(double x);
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Sine oscillator by rotation: a few multiplies per sample instead of a sin() call.
class Phasor {
public:
    explicit Phasor(double freq, double phase = 0.0);
    // The current value, then one sample on.
    double Next() {
        const double out = s_;
        const double c = c_ * cw_ - s_ * sw_;
        s_ = s_ * cw_ + c_ * sw_;
        c_ = c;
        return out;
    }

private:
    double c_, s_, cw_, sw_;
};

// exp(-t / tau) sample by sample, by repeated multiplication.
class Decay {
public:
    explicit Decay(double tau);
    double Next() {
        const double out = v_;
        v_ *= k_;
        return out;
    }

private:
    double v_ = 1.0, k_;
};

// Exponential decay with time constant tau, after a linear attack.
double AttackDecay(double t, double attack, double tau);
// Semitone number (MIDI: 69 = A4 = 440 Hz) to frequency.
double NoteFrequency(double note);
// Frequency for a whole number of samples per period, closest to the wanted one, so
// loops built on it close seamlessly.
double LoopFriendlyFrequency(double wanted);

// Adds src into dst at offset (clipped at the end of dst).
void MixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain = 1.0);
// Adds src into dst at offset, wrapping past the end to the start: a note whose tail
// runs over the end of a loop continues at its beginning.
void MixWrapped(Buffer& dst, const Buffer& src, std::size_t offset, double gain = 1.0);
// Scales so the largest magnitude is peak.
void Normalize(Buffer& buf, double peak);
// Short raised-cosine fades so a one-shot starts and ends at rest (no clicks).
void FadeEdges(Buffer& buf, double fadeInSeconds, double fadeOutSeconds);
// Gentle saturation for punch without hard clipping.
void SoftClip(Buffer& buf, double drive);
// White noise.
Buffer Noise(Rng& rng, std::size_t n);
// Runs a filter over a looping buffer twice and keeps the second pass, so the filter's
// state is continuous across the loop point.
template <class Filter>
void FilterLooped(Buffer& buf, Filter& filter) {
    for (double x : buf) filter.Process(x);
    for (double& x : buf) x = filter.Process(x);
}

// A struck, bell-like tone: partials (ratio, gain) decaying with tau, each partial decaying
// faster the higher it is.
Buffer Bell(double freq, double seconds, double tau, const std::vector<std::pair<double, double>>& partials,
            double attack = 0.002);
// A band of noise grains: short filtered bursts, used for crunches and crumbs.
void AddGrain(Buffer& dst, Rng& rng, std::size_t at, double seconds, double freq, double q, double gain);

}  // namespace soundsynth

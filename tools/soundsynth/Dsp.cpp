/*
 * Generates, filters, shapes and mixes sample buffers for synthesised sounds. Noise and Bell make
 * new buffers and AddGrain adds a burst of filtered noise to an existing one, while the mixing,
 * fading and levelling functions work in place. Filters, oscillators and decays carry state from
 * sample to sample, so each sound needs its own instance, stepped once per sample in order.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundsynth {

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing everything by a0 once lets Process leave that term out for each sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::LowPass(double freq, double q) {
    // The cap keeps the angle below PI, where its sine stays positive and the filter stable for a
    // positive q.
    const double w = TWO_PI * std::min(freq, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(double freq, double q) {
    const double w = TWO_PI * std::min(freq, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::BandPass(double freq, double q) {
    const double w = TWO_PI * std::min(freq, RATE * 0.45) / RATE;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    // The three input weights sum to zero, so a constant offset is removed, and the gain at the
    // centre frequency is 1.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value has to be saved first, or both delays would hold the same sample.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

Phasor::Phasor(double freq, double phase)
    : c_(std::cos(phase)),
      s_(std::sin(phase)),
      cw_(std::cos(TWO_PI * freq / RATE)),
      sw_(std::sin(TWO_PI * freq / RATE)) {}

// After tau seconds the factor has been applied tau * RATE times, which leaves 1/e, about 0.37.
Decay::Decay(double tau) : k_(std::exp(-1.0 / (tau * RATE))) {}

double AttackDecay(double t, double attack, double tau) {
    if (t < 0) return 0;
    // With an attack of zero this branch is never taken, so nothing divides by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double NoteFrequency(double note) {
    // Twelve steps double the frequency: note 69 gives 440 Hz and note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double LoopFriendlyFrequency(double wanted) {
    // The period is rounded to whole samples, so a loop of whole periods joins without a jump. It
    // must not round to zero, so `wanted` has to stay below twice RATE.
    return RATE / std::round(RATE / wanted);
}

void MixInto(Buffer& dst, const Buffer& src, std::size_t offset, double gain) {
    // Whatever would run past the end of `dst` is dropped; the buffer never grows.
    for (std::size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += gain * src[i];
}

void MixWrapped(Buffer& dst, const Buffer& src, std::size_t offset, double gain) {
    if (dst.empty()) return;
    // The tail re-enters at the start: with 10 samples and an offset of 8, source sample 3 lands
    // on index 1.
    for (std::size_t i = 0; i < src.size(); ++i) dst[(offset + i) % dst.size()] += gain * src[i];
}

void Normalize(Buffer& buf, double peak) {
    double m = 0;
    for (double x : buf) m = std::max(m, std::abs(x));
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (m <= 0) return;
    const double k = peak / m;
    for (double& x : buf) x *= k;
}

void FadeEdges(Buffer& buf, double fadeInSeconds, double fadeOutSeconds) {
    // Each length is limited to the buffer, so in a short one the fades overlap and their gains
    // multiply.
    const std::size_t in = std::min(buf.size(), Samples(fadeInSeconds));
    const std::size_t out = std::min(buf.size(), Samples(fadeOutSeconds));
    for (std::size_t i = 0; i < in; ++i) buf[i] *= 0.5 - 0.5 * std::cos(PI * double(i) / double(in));
    for (std::size_t i = 0; i < out; ++i) {
        const double g = 0.5 - 0.5 * std::cos(PI * double(i) / double(out));
        buf[buf.size() - 1 - i] *= g;
    }
}

void SoftClip(Buffer& buf, double drive) {
    // This keeps an input of 1 at 1 whatever the drive, which must not be zero.
    const double norm = 1.0 / std::tanh(drive);
    for (double& x : buf) x = std::tanh(drive * x) * norm;
}

Buffer Noise(Rng& rng, std::size_t n) {
    Buffer b(n);
    for (double& x : b) x = rng.Bipolar();
    return b;
}

Buffer Bell(double freq, double seconds, double tau, const std::vector<std::pair<double, double>>& partials,
            double attack) {
    Buffer b(Samples(seconds));
    const std::size_t rise = std::max<std::size_t>(1, Samples(attack));
    for (const auto& [ratio, gain] : partials) {
        const double f = freq * ratio;
        // Partials this close to half the sample rate are left out, since higher ones would fold
        // back as false tones.
        if (f >= RATE * 0.45) continue;
        Phasor osc(f);
        // Higher partials die away sooner: a ratio of 4 halves the time constant.
        Decay decay(tau / std::sqrt(ratio));
        for (std::size_t i = 0; i < b.size(); ++i) {
            // The decay is not stepped during the rise, so the fall begins only once the rise is
            // over.
            const double env = i < rise ? double(i) / rise : decay.Next();
            b[i] += gain * osc.Next() * env;
        }
    }
    return b;
}

void AddGrain(Buffer& dst, Rng& rng, std::size_t at, double seconds, double freq, double q, double gain) {
    Biquad bp;
    bp.BandPass(freq, q);
    const std::size_t n = Samples(seconds);
    for (std::size_t i = 0; i < n && at + i < dst.size(); ++i) {
        const double t = double(i) / double(n);
        // Fast rise, then a quick exponential fall.
        const double env = std::min(1.0, t * 20.0) * std::exp(-5.0 * t);
        dst[at + i] += gain * env * bp.Process(rng.Bipolar());
    }
}

}  // namespace soundsynth

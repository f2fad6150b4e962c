/*
 * Turns a fraction of time into a fraction of progress, keeping no state between calls. Evaluate
 * clamps the time, then works out power, sine and circle curves in place and hands bounce, elastic
 * and flash curves to the helpers above it. The Out curves mirror their In curve as 1 - in(1 - t).
 * Back and elastic results leave 0..1 on the way, so callers must accept values beyond either end.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;

// Four parabolas joined where each touches 1. The first reaches it at t = 1 / 2.75, as 7.5625 /
// 2.75^2 = 1; the later ones dip to 0.75, 0.9375 and 0.984375. Changing one constant alone opens a
// jump at a joint.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Elastic(float t, float period) {
    // Decaying sine; the phase offset period/4 makes it pass through 1 at t = 1.
    const float s = period / 4.0f;
    // At t = 1 the sine is sin(-pi / 2) = -1, negated to 1. At t = 0 with period 0.3 about -0.0005
    // remains, which is why callers pin the ends.
    return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * 2.0f * PI / period);
}

// With five swings it peaks at t = 0.2, 0.6 and 1 and is back at 0 at 0.4 and 0.8.
float FlashSwing(float t) {
    return (1.0f - std::cos(static_cast<float>(Ease::FLASH_SWINGS) * PI * t)) * 0.5f;
}

float InFlash(float t) {
    return FlashSwing(t) * t;
}
float OutFlash(float t) {
    return 1.0f - (1.0f - FlashSwing(t)) * (1.0f - t);
}

// The in-out split every family shares: the in curve on the first half, out on the second.
template <class In, class Out>
float InOut(float t, In in, Out out) {
    // The halves join at 0.5 only if in(1) = 1 and out(0) = 0. With OutBounce, t = 0.75 gives 0.5
    // + 0.765625 * 0.5, about 0.883.
    return t < 0.5f ? in(t * 2.0f) * 0.5f : 0.5f + out(t * 2.0f - 1.0f) * 0.5f;
}

// Indexed by the integer of EaseKind, so the order must match the enumeration. After raising
// KIND_COUNT, a forgotten entry still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, Ease::KIND_COUNT> NAMES = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};

}  // namespace

float Ease::Evaluate(EaseKind kind, float t) {
    // Also keeps the circular curves real: beyond 1, 1 - t * t would be negative under the square
    // root.
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    constexpr float s = BACK_OVERSHOOT;
    switch (kind) {
        case EaseKind::Linear:
            return t;
        case EaseKind::InSine:
            return 1.0f - std::cos(t * PI * 0.5f);
        case EaseKind::OutSine:
            return std::sin(t * PI * 0.5f);
        case EaseKind::InOutSine:
            return (1.0f - std::cos(t * PI)) * 0.5f;
        case EaseKind::InQuad:
            return t * t;
        case EaseKind::Unset:
        case EaseKind::OutQuad:
            return 1.0f - u * u;
        case EaseKind::InOutQuad:
            // The InOut split with its factors multiplied out: (2t)^2 / 2 = 2t^2. The higher
            // powers get 4, 8 and 16 the same way.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case EaseKind::InCubic:
            return t * t * t;
        case EaseKind::OutCubic:
            return 1.0f - u * u * u;
        case EaseKind::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case EaseKind::InQuart:
            return t * t * t * t;
        case EaseKind::OutQuart:
            return 1.0f - u * u * u * u;
        case EaseKind::InOutQuart:
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
        case EaseKind::InQuint:
            return t * t * t * t * t;
        case EaseKind::OutQuint:
            return 1.0f - u * u * u * u * u;
        case EaseKind::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - 16.0f * u * u * u * u * u;
        // The exponential curves never quite reach their ends, so the ends are pinned.
        case EaseKind::InExpo:
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case EaseKind::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case EaseKind::InOutExpo:
            if (t <= 0.0f || t >= 1.0f) return t;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : 1.0f - std::pow(2.0f, 10.0f - 20.0f * t) * 0.5f;
        case EaseKind::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case EaseKind::OutCirc:
            return std::sqrt(1.0f - u * u);
        case EaseKind::InOutCirc:
            return InOut(
                t, [](float x) { return 1.0f - std::sqrt(1.0f - x * x); },
                [](float x) { return std::sqrt(1.0f - (1.0f - x) * (1.0f - x)); });
        case EaseKind::InElastic:
            if (t <= 0.0f || t >= 1.0f) return t;
            return Elastic(t, ELASTIC_PERIOD);
        case EaseKind::OutElastic:
            if (t <= 0.0f || t >= 1.0f) return t;
            return 1.0f - Elastic(u, ELASTIC_PERIOD);
        case EaseKind::InOutElastic: {
            if (t <= 0.0f || t >= 1.0f) return t;
            const float p = ELASTIC_PERIOD * 1.5f;
            return InOut(
                t, [p](float x) { return Elastic(x, p); },
                [p](float x) { return 1.0f - Elastic(1.0f - x, p); });
        }
        case EaseKind::InBack:
            // Negative until t = s / (s + 1), about 0.63, with its lowest point near -0.1 at t =
            // 0.42.
            return t * t * ((s + 1.0f) * t - s);
        case EaseKind::OutBack:
            return 1.0f - u * u * ((s + 1.0f) * u - s);
        case EaseKind::InOutBack: {
            // InOut halves the dip, so the larger overshoot makes up for it: about -0.2 before
            // halving, -0.1 after.
            const float s2 = s * 1.525f;
            return InOut(
                t, [s2](float x) { return x * x * ((s2 + 1.0f) * x - s2); },
                [s2](float x) {
                    const float v = 1.0f - x;
                    return 1.0f - v * v * ((s2 + 1.0f) * v - s2);
                });
        }
        case EaseKind::InBounce:
            return 1.0f - OutBounce(u);
        case EaseKind::OutBounce:
            return OutBounce(t);
        case EaseKind::InOutBounce:
            return InOut(
                t, [](float x) { return 1.0f - OutBounce(1.0f - x); }, OutBounce);
        case EaseKind::Flash:
            return FlashSwing(t);
        case EaseKind::InFlash:
            return InFlash(t);
        case EaseKind::OutFlash:
            return OutFlash(t);
        case EaseKind::InOutFlash:
            return InOut(t, InFlash, OutFlash);
    }
    // Reached by integers outside the enumeration. DEFAULT has its own case, so this recurses just
    // once.
    return Evaluate(DEFAULT, t);
}

std::string_view Ease::Name(EaseKind kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < KIND_COUNT ? NAMES[i] : std::string_view();
}

// Exact, case-sensitive match; `out` is left untouched when nothing matches.
bool Ease::FromName(std::string_view name, EaseKind& out) {
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (NAMES[i] == name) {
            out = static_cast<EaseKind>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine

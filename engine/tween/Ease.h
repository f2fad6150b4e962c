#pragma once

#include <string_view>

namespace engine {

// The ease of one tween direction. Stored as an integer in content and saves, so the numbers
// are fixed: never reorder, only append.
enum class EaseKind : int {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

// Robert Penner's easing equations on normalised time: Evaluate(kind, 0) = 0, Evaluate(kind, 1) = 1.
// Back overshoots with s = 1.70158 (InOutBack with s * 1.525); Elastic uses amplitude 1 and
// period 0.3 (InOutElastic 0.3 * 1.5, as in the original equations).
//
// Unset means "no ease chosen" and plays as OutQuad: a gentle slow-down that reads well for
// UI and world motion alike, and the customary default of tween libraries, so designers who
// leave the field empty get what they expect.
//
// The Flash family blinks the value between start and end FLASH_SWINGS times (an odd count,
// so it finishes at the end value). With s(t) = (1 - cos(FLASH_SWINGS * pi * t)) / 2:
//   Flash      s(t)                          full swings throughout
//   InFlash    s(t) * t                      swings grow from nothing to full
//   OutFlash   1 - (1 - s(t)) * (1 - t)      full swings that settle on the end value
//   InOutFlash InFlash on the first half, OutFlash on the second (the usual in-out split)
class Ease {
public:
    static constexpr EaseKind DEFAULT = EaseKind::OutQuad;
    static constexpr float BACK_OVERSHOOT = 1.70158f;
    static constexpr float ELASTIC_PERIOD = 0.3f;
    static constexpr int FLASH_SWINGS = 5;
    static constexpr int KIND_COUNT = 36;

    // t is clamped to 0..1. Unknown kinds (a bad integer from content) play as DEFAULT.
    static float Evaluate(EaseKind kind, float t);

    // Names as they appear in the enumeration ("OutCubic"); Name of an unknown kind is "".
    static std::string_view Name(EaseKind kind);
    static bool FromName(std::string_view name, EaseKind& out);
};

}  // namespace engine

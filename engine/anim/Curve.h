#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

// A designer-keyed curve from time to value. Between two keys the value follows a cubic
// Hermite segment whose tangents are slopes (value per second): leaving key a with
// a.outTangent and arriving at key b with b.inTangent. Outside the keyed range the
// pre- and post-wrap modes decide. No keys evaluates to 0; one key is a constant.
//
// JSON: {"keys": [[t, v, in, out], ...], "preWrap": "Clamp", "postWrap": "Loop"}; a key may
// also be [t, v] (flat tangents) or {"t": .., "v": .., "in": .., "out": ..} ("in" and "out"
// optional), and a bare array of keys stands for {"keys": [...]} with both wraps Clamp.
class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        friend bool operator==(const Key&, const Key&) = default;
    };

    enum class WrapMode {
        Clamp = 0,     // hold the value of the first / last key
        Loop = 1,      // repeat the keyed range
        PingPong = 2,  // repeat it forwards, then backwards
    };

    Curve() = default;
    // Keys are sorted by time; of keys sharing a time the last one given is kept.
    explicit Curve(std::vector<Key> keys, WrapMode preWrap = WrapMode::Clamp,
                   WrapMode postWrap = WrapMode::Clamp);

    // A straight line through (t0, v0) and (t1, v1), extended by the wrap modes (Clamp).
    static Curve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat tangents at both ends: a smooth start and stop.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    // The same value at every time.
    static Curve Constant(float value);

    float Evaluate(float time) const;

    const std::vector<Key>& Keys() const { return keys_; }
    void SetKeys(std::vector<Key> keys);
    // Adds a key, replacing one at exactly the same time; returns its index.
    std::size_t AddKey(const Key& key);

    WrapMode PreWrap() const { return preWrap_; }
    void SetPreWrap(WrapMode mode) { preWrap_ = mode; }
    WrapMode PostWrap() const { return postWrap_; }
    void SetPostWrap(WrapMode mode) { postWrap_ = mode; }

    // On failure `out` is left alone and `error` says where and what, e.g.
    // "keys[2][0]: expected a number".
    static bool FromJson(const nlohmann::json& json, Curve& out, std::string& error);
    nlohmann::json ToJson() const;

    static const char* WrapModeName(WrapMode mode);
    static bool WrapModeFromName(const std::string& name, WrapMode& out);

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    // Maps a time outside the keyed range back into it.
    float Wrap(float time) const;
    float EvaluateInside(float time) const;

    std::vector<Key> keys_;  // strictly increasing times
    WrapMode preWrap_ = WrapMode::Clamp;
    WrapMode postWrap_ = WrapMode::Clamp;
};

}  // namespace engine

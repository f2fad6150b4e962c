/*
 * Evaluates keyed curves and converts them to and from JSON. SetKeys and AddKey keep the times
 * strictly increasing, which the binary search and the divisions in evaluation rely on. Evaluate
 * first brings the time into the keyed range with Wrap, then EvaluateInside finds the segment and
 * blends its two keys. FromJson checks everything in local variables before it assigns the result.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

bool ReadNumber(const json& j, const std::string& path, float& out, std::string& error) {
    if (!j.is_number()) {
        error = path + ": expected a number";
        return false;
    }
    // Read as a double first, so a number such as 1e39 is reported before it is narrowed to float.
    const double value = j.get<double>();
    // The negated comparison also rejects NaN, for which every ordered comparison is false.
    if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
        error = path + ": number out of range";
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// Tangents that are not given keep the zero defaults of Key. On failure the key may be partly
// filled; FromJson then discards it.
bool ReadKey(const json& j, const std::string& path, Curve::Key& key, std::string& error) {
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4) {
            error = path + ": expected [t, v] or [t, v, in, out]";
            return false;
        }
        // The order here is the order of the numbers in the array form.
        float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!ReadNumber(j[i], path + "[" + std::to_string(i) + "]", *fields[i], error)) return false;
        }
        return true;
    }
    if (j.is_object()) {
        for (const auto& [name, value] : j.items()) {
            float* field = name == "t"     ? &key.time
                           : name == "v"   ? &key.value
                           : name == "in"  ? &key.inTangent
                           : name == "out" ? &key.outTangent
                                           : nullptr;
            if (!field) {
                error = path + ": unknown field \"" + name + "\" (a key has t, v, in, out)";
                return false;
            }
            if (!ReadNumber(value, path + "." + name, *field, error)) return false;
        }
        // Checked by presence, since a missing time would otherwise pass as 0.
        if (!j.contains("t") || !j.contains("v")) {
            error = path + ": a key needs \"t\" and \"v\"";
            return false;
        }
        return true;
    }
    error = path + ": expected a key, [t, v, in, out] or {\"t\": .., \"v\": ..}";
    return false;
}

// Stream formatting gives "0.5" where std::to_string would give "0.500000" in the error text.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Sorting and the search in AddKey share this order and must keep agreeing.
bool EarlierKey(const Curve::Key& a, const Curve::Key& b) {
    return a.time < b.time;
}

}  // namespace

Curve::Curve(std::vector<Key> keys, WrapMode preWrap, WrapMode postWrap)
    : preWrap_(preWrap), postWrap_(postWrap) {
    SetKeys(std::move(keys));
}

// With both tangents equal to the slope, the cubic reduces to a line: (0, 0) to (2, 4) has slope 2
// and gives 2 at time 1. Equal times leave one key with v1.
Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

// Going from 0 to 1, a quarter of the way gives 0.15625 and halfway gives 0.5.
Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

Curve Curve::Constant(float value) {
    return Curve({{0, value, 0, 0}});
}

void Curve::SetKeys(std::vector<Key> keys) {
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    // Of keys sharing a time keep the last given: the stable sort kept their order, so drop
    // every key whose successor has the same time.
    std::vector<Key> unique;
    unique.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Times 1, 0, 1 sort to 0, 1, 1; the earlier of the two keys at 1 is skipped.
        if (i + 1 < keys.size() && keys[i + 1].time == keys[i].time) continue;
        unique.push_back(keys[i]);
    }
    keys_ = std::move(unique);
}

// Finds the first key not earlier than the new one, so replacing or inserting there keeps the
// order without a sort.
std::size_t Curve::AddKey(const Key& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) {
        *at = key;
    } else {
        // Inserting may move the storage, so the iterator is taken anew for the index below.
        at = keys_.insert(at, key);
    }
    return static_cast<std::size_t>(at - keys_.begin());
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // A single key has a range of length 0, which Wrap could not divide by.
    if (keys_.size() == 1) return keys_.front().value;
    return EvaluateInside(Wrap(time));
}

float Curve::Wrap(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    // Both ends count as inside, so a looping curve shows its last key at exactly the last time.
    if (time >= first && time <= last) return time;
    const float length = last - first;  // > 0: at least two keys with distinct times
    switch (time < first ? preWrap_ : postWrap_) {
        case WrapMode::Loop: {
            // fmod keeps the sign of its first argument: with keys from 0 to 2, time -0.5 gives
            // -0.5, and adding the length makes it 1.5.
            float u = std::fmod(time - first, length);
            if (u < 0.0f) u += length;
            return first + u;
        }
        case WrapMode::PingPong: {
            // One cycle is there and back. With keys from 0 to 2, time 3 lies past the turn and
            // maps to 4 - 3 = 1.
            float u = std::fmod(time - first, 2.0f * length);
            if (u < 0.0f) u += 2.0f * length;
            return first + (u > length ? 2.0f * length - u : u);
        }
        case WrapMode::Clamp:
            break;
    }
    return std::clamp(time, first, last);
}

// Takes the segment from the last key at or before the time to the next one. A time exactly on a
// key therefore yields that key's value, even after a step.
float Curve::EvaluateInside(float time) const {
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    if (next == keys_.begin()) return keys_.front().value;
    // At the last key there is no following segment to read.
    if (next == keys_.end()) return keys_.back().value;
    const Key& a = *(next - 1);
    const Key& b = *next;
    // An infinite tangent makes a step: hold a's value until b.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per second while s runs from 0 to 1, so they are scaled by dt.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

const char* Curve::WrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Clamp:
            return "Clamp";
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
    }
    return "Clamp";
}

// Compares with the names WrapModeName gives, so each spelling lives in one place. The match is
// case-sensitive, and out is untouched when nothing fits. A new mode must join this list too.
bool Curve::WrapModeFromName(const std::string& name, WrapMode& out) {
    for (WrapMode mode : {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong}) {
        if (name == WrapModeName(mode)) {
            out = mode;
            return true;
        }
    }
    return false;
}

bool Curve::FromJson(const json& j, Curve& out, std::string& error) {
    const json* keys = &j;
    std::string path;
    WrapMode pre = WrapMode::Clamp;
    WrapMode post = WrapMode::Clamp;
    if (j.is_object()) {
        for (const auto& [name, value] : j.items()) {
            // Handled after the loop, once the wrap modes are read.
            if (name == "keys") continue;
            if (name != "preWrap" && name != "postWrap") {
                error = "unknown field \"" + name + "\" (a curve has keys, preWrap, postWrap)";
                return false;
            }
            WrapMode& mode = name == "preWrap" ? pre : post;
            if (!value.is_string() || !WrapModeFromName(value.get<std::string>(), mode)) {
                error = name + ": expected \"Clamp\", \"Loop\" or \"PingPong\"";
                return false;
            }
        }
        const auto found = j.find("keys");
        if (found == j.end()) {
            error = "a curve needs \"keys\"";
            return false;
        }
        keys = &*found;
        path = "keys";
        if (!keys->is_array()) {
            error = "keys: expected an array of keys";
            return false;
        }
    } else if (!j.is_array()) {
        error = "expected a curve: an array of keys or an object with \"keys\"";
        return false;
    }

    // An empty array is accepted and gives a curve that evaluates to 0.
    std::vector<Key> parsed(keys->size());
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        if (!ReadKey((*keys)[i], path + "[" + std::to_string(i) + "]", parsed[i], error)) return false;
    }
    // Two keys at one time would make a jump no one can see in the editor; say which.
    std::vector<std::size_t> order(parsed.size());
    // Sorts indices instead of keys, so the message can name positions as written: times 1, 0, 1
    // report [2] as clashing with [0].
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return parsed[a].time < parsed[b].time; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (parsed[order[i]].time == parsed[order[i - 1]].time) {
            error = path + "[" + std::to_string(order[i]) + "]: time " + Number(parsed[order[i]].time) +
                    " is already used by " + path + "[" + std::to_string(order[i - 1]) + "]";
            return false;
        }
    }
    // The only write to out, made after all checks have passed.
    out = Curve(std::move(parsed), pre, post);
    return true;
}

// Writes the full object with four numbers per key, even if the curve was read from a shorter
// form.
nlohmann::json Curve::ToJson() const {
    json keys = json::array();
    for (const Key& key : keys_) keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    return {{"keys", std::move(keys)},
            {"preWrap", WrapModeName(preWrap_)},
            {"postWrap", WrapModeName(postWrap_)}};
}

}  // namespace engine

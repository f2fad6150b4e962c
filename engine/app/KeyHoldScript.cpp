/*
 * Plays --hold entries as key presses timed in simulated seconds. Parse reads the entries into a
 * new list and installs it only when all are good; Apply compares each hold with the current time
 * and tells Input only when its state flips.
 */
#include "engine/app/KeyHoldScript.h"

#include <charconv>
#include <typeindex>

#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

bool ReadSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used, so "1.5s" fails, and the last test rejects negative values and
    // NaN.
    return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

bool KeyHoldScript::Parse(const std::vector<std::string>& entries, std::string& error) {
    std::vector<Hold> parsed;
    const EnumInfo* keys = TypeRegistry::FindEnum(typeid(Input::Key));
    for (const std::string& entry : entries) {
        const size_t at = entry.find('@');
        const std::string name = entry.substr(0, at);
        Hold hold;
        long long value = 0;
        if (!keys || !keys->ValueOf(name, value) || value == static_cast<long long>(Input::Key::None)) {
            error = "--hold \"" + entry + "\": no key named \"" + name + "\"";
            return false;
        }
        hold.key = static_cast<Input::Key>(value);
        if (at != std::string::npos) {
            const std::string span = entry.substr(at + 1);
            const size_t dash = span.find('-');
            const bool ok = ReadSeconds(span.substr(0, dash), hold.from) &&
                            (dash == std::string::npos || ReadSeconds(span.substr(dash + 1), hold.to));
            // `to` is still -1 when no end was given, so the order is tested only for a real end.
            if (!ok || (hold.to >= 0 && hold.to < hold.from)) {
                error = "--hold \"" + entry + "\": expected KEY, KEY@FROM or KEY@FROM-TO in seconds";
                return false;
            }
        }
        parsed.push_back(hold);
    }
    holds_ = std::move(parsed);
    return true;
}

void KeyHoldScript::Apply(double seconds) {
    for (Hold& hold : holds_) {
        const bool down = seconds + 1e-9 >= hold.from && (hold.to < 0 || seconds + 1e-9 < hold.to);
        if (down == hold.down) continue;
        hold.down = down;
        Input::SetKey(hold.key, down);
    }
}

}  // namespace engine

/*
 * Keeps named properties in a map, with setters that can be chained and getters that hand out
 * pointers into the map instead of copies.
 */
#include "game/ui/PopTipContent.h"

namespace game {

// Setting a name again replaces its value, and its kind too if that differs.
PopTipContent& PopTipContent::Set(const std::string& name, int v) {
    properties_[name] = v;
    return *this;
}

PopTipContent& PopTipContent::Set(const std::string& name, const std::string& v) {
    properties_[name] = v;
    return *this;
}

// A missing name and a property holding a string both give null.
const int* PopTipContent::GetInt(const std::string& name) const {
    const auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : std::get_if<int>(&it->second);
}

const std::string* PopTipContent::GetString(const std::string& name) const {
    const auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : std::get_if<std::string>(&it->second);
}

}  // namespace game

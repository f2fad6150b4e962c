#pragma once

#include <map>
#include <string>
#include <variant>

namespace game {

// The content of a pop tip request: named properties ("text" of a plain tip, "level" of a
// level start), each a whole number or a string.
class PopTipContent {
public:
    using Value = std::variant<int, std::string>;

    PopTipContent() = default;
    PopTipContent& Set(const std::string& name, int v);
    PopTipContent& Set(const std::string& name, const std::string& v);
    PopTipContent& Set(const std::string& name, const char* v) { return Set(name, std::string(v)); }
    bool Has(const std::string& name) const { return properties_.count(name) != 0; }
    // The property when it is a number (or a string), else null.
    const int* GetInt(const std::string& name) const;
    const std::string* GetString(const std::string& name) const;

private:
    std::map<std::string, Value> properties_;  // looked up by name, never iterated
};

}  // namespace game

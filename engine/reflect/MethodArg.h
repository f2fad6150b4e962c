#pragma once

#include <string>
#include <variant>

namespace engine {

class Object;

// The argument a designer binds to a method call: nothing, bool, int, float, string or an object.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

}  // namespace engine

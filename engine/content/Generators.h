#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/reflect/Context.h"

namespace engine {

// Generators expand a node at load time ("generate": {"kind": "FragmentGrid", ...}), so
// content stays small: they append child nodes built from a few designer numbers.
class ContentGenerators {
public:
    // Appends the nodes to generate to `children`; reports problems through ctx.
    using Fn = std::function<bool(const nlohmann::json& params, nlohmann::json& children, ReadContext& ctx)>;
    static void Register(const std::string& kind, Fn fn);
    static const Fn* Find(const std::string& kind);
};

}  // namespace engine

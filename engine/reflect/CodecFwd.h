#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/Context.h"

namespace engine {

using Json = nlohmann::json;

// Writes one field of a registered type to/from JSON. Headers that give their own type a
// codec declare the specialisation against this forward declaration and define it in their
// .cpp, so components never pull the JSON library in; the codecs themselves are in Codec.h.
template <class T, class = void>
struct Codec;

}  // namespace engine

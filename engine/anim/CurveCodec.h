#pragma once

#include "engine/anim/Curve.h"
#include "engine/reflect/Codec.h"

namespace engine {

// Curves in content: the JSON of Curve::FromJson, e.g.
//   "heightOverTime": {"keys": [[0, 0], [0.5, 1, 0, 0], [1, 0]], "postWrap": "Loop"}
// or a bare list of keys. Include this header in every .cpp that registers a Curve field.
template <>
struct Codec<Curve> {
    static bool Read(const Json& v, Curve& out, ReadContext& ctx);
    static Json Write(const Curve& v, const WriteContext& ctx);
    static void Copy(const Curve& from, Curve& to, const CloneContext&) { to = from; }
};

}  // namespace engine

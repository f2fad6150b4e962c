#include "engine/anim/CurveCodec.h"

#include <string>

namespace engine {

bool Codec<Curve>::Read(const Json& v, Curve& out, ReadContext& ctx) {
    std::string error;
    if (!Curve::FromJson(v, out, error)) {
        // The curve's own message says where inside the curve; the context adds the field.
        ctx.Error("curve: " + error);
        return false;
    }
    return true;
}

Json Codec<Curve>::Write(const Curve& v, const WriteContext&) {
    return v.ToJson();
}

}  // namespace engine

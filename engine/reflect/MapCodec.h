#pragma once

#include <map>
#include <string>

#include "engine/reflect/Codec.h"

namespace engine {

// Named values in content: a JSON object from name to value (a material's shader values
// {"_Offset": 0.25}, a palette's colours {"brick": "#B5553C"}). Kept in a sorted map, so
// writing and iterating are in name order whatever order the file used.
template <class T>
struct Codec<std::map<std::string, T>> {
    static bool Read(const Json& v, std::map<std::string, T>& out, ReadContext& ctx) {
        if (!v.is_object()) {
            ctx.Error("expected an object of named values, got " + codec::Describe(v));
            return false;
        }
        std::map<std::string, T> items;
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            PathScope scope(ctx, it.key());
            T value{};
            if (Codec<T>::Read(it.value(), value, ctx))
                items[it.key()] = value;
            else
                ok = false;
        }
        out = std::move(items);
        return ok;
    }
    static Json Write(const std::map<std::string, T>& v, const WriteContext& ctx) {
        Json o = Json::object();
        for (const auto& [k, value] : v) o[k] = Codec<T>::Write(value, ctx);
        return o;
    }
    static void Copy(const std::map<std::string, T>& from, std::map<std::string, T>& to,
                     const CloneContext&) {
        to = from;
    }
};

}  // namespace engine

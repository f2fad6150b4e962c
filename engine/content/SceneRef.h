#pragma once

#include <string>

#include "engine/reflect/CodecFwd.h"

namespace engine {

// A reference to a scene by its content path ("scenes/map_1"). Written in content as the
// plain path; reading it checks that the scene's file exists, so a map that names a scene
// nobody made is a content problem at the field that names it, not a failure at play time.
struct SceneRef {
    std::string path;

    SceneRef() = default;
    explicit SceneRef(std::string scenePath) : path(std::move(scenePath)) {}

    bool Empty() const { return path.empty(); }
    // True when the scene's file is there (cheap: the file is not read).
    bool Exists() const;
    friend bool operator==(const SceneRef&, const SceneRef&) = default;
};

template <>
struct Codec<SceneRef> {
    static bool Read(const Json& v, SceneRef& out, ReadContext& ctx);
    static Json Write(const SceneRef& v, const WriteContext& ctx);
    static void Copy(const SceneRef& from, SceneRef& to, const CloneContext&) { to = from; }
};

}  // namespace engine

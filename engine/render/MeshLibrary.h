#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class Mesh;
class ReadContext;

// Meshes declared in content, so a size is the mesh's own and not a scale on the object.
// A mesh field holds a built-in name ("cube", see Mesh) or one shape object:
//   {"box": [w, h, d]}                                a box, centred
//   {"roundedBox": {"size": [w, h, d], "radius": r, "segments": 4}}
//   {"wedge": [w, h, d]} or {"wedge": {"size": [w, h, d], "ridge": 0.5}}
//                                                     a ramp rising towards +Z (ridge 1), or a
//                                                     roof whose ridge runs along X (ridge 0.5)
//   {"cylinder": {"radius": 0.5, "height": 2, "segments": 24}}    along Y, centred
//   {"cone": {"radius": 0.5, "height": 1, "segments": 24}}        base down, centred
//   {"capsule": {"radius": 0.5, "height": 2, "segments": 24, "rings": 8}}
//   {"sphere": {"radius": 0.5, "segments": 24, "rings": 16}}  or  {"sphere": {"size": [w, h, d]}}
//   {"plane": [w, d]} or {"plane": {"size": [w, d], "cells": 10}}  on XZ, facing +Y
//   {"quad": [w, h]}                                  on XY, facing -Z
//   {"parts": [shape, shape, ...]}                    merged into one mesh (one draw)
//   {"mesh": "cylinder"}                              a built-in, where a shape object is needed
// Any shape object may add "position", "rotation" (Euler degrees) and "scale" to move it
// within the mesh: parts are placed that way, and a single shape can put its pivot elsewhere
// ({"box": [1, 2, 1], "position": [0, 1, 0]} stands on the origin). Left-out parameters take
// the values shown. Equal declarations share one mesh, so they batch like a built-in.
class MeshLibrary {
public:
    // The mesh a field's value names, made on first use; null with the problem reported
    // through the context (file and JSON path) when the value is not a usable mesh.
    static std::shared_ptr<const Mesh> FromContent(const nlohmann::json& value, ReadContext& ctx);
    // A built-in mesh as a shared handle (the table owns it), or null for an unknown name.
    static std::shared_ptr<const Mesh> Builtin(const std::string& name);
    // What content would write for the mesh: the built-in's name, the declaration it was
    // made from, or null for a mesh made in code.
    static nlohmann::json Describe(const Mesh* mesh);
    // Declared meshes made so far (tests).
    static size_t DeclaredCount();
};

}  // namespace engine

/*
 * Turns a mesh written in content into a shared, read-only mesh, and turns such a mesh back into
 * the content it came from. A string is looked up among the built-ins. An object goes through
 * ShapeReader, which builds the geometry and a normalised key in one pass. The key's text then
 * selects an existing mesh from the process-wide Library or files the new one there. Describe goes
 * the other way, by pointer for built-ins and by mesh id for declared shapes, and the Codec
 * functions at the end join both directions to field reading and writing. Problems are reported to
 * the ReadContext and come back as null or false.
 */
#include "engine/render/MeshLibrary.h"

#include <cstdio>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "engine/reflect/Codec.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Parts nest (a part may have parts); deeper than this is a mistake, not a design.
constexpr int MAX_DEPTH = 8;
// A declaration that would make more vertices than this is refused (a typo in segments).
constexpr size_t MAX_VERTICES = size_t{1} << 20;

// Keys accepted as a shape. A name added here also needs its own branch in ReadShape, whose final
// else treats whatever is left as "parts".
const char* const SHAPES[] = {"box",    "roundedBox", "wedge", "cylinder", "cone", "capsule",
                              "sphere", "plane",      "quad",  "parts",    "mesh"};
// Keys that may stand beside the shape. Place applies them, and copies the ones present into the
// cache key.
const char* const PLACEMENT[] = {"position", "rotation", "scale"};

// Entries are added by FromContent and none are taken out, so a declared mesh stays alive until
// the process ends and its id keeps leading to its declaration.
struct Library {
    // Both looked up, never iterated.
    std::map<std::string, std::shared_ptr<const Mesh>> byKey;  // normalised declaration -> mesh
    std::map<uint64_t, Json> declarations;                     // mesh id -> what content wrote
};
// The static is built on first use, and C++ makes that step thread-safe. The maps have no lock of
// their own, so calls that reach them must not overlap with a FromContent call.
Library& Lib() {
    static Library lib;
    return lib;
}

std::string List(const char* const* names, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? ", " : "") + std::string(names[i]);
    return out;
}

// Compares exactly, so shape and placement keys are case-sensitive, unlike the names of built-in
// meshes. N comes from the array itself, so the lists can grow without a count to update.
template <size_t N>
bool Contains(const char* const (&names)[N], const std::string& key) {
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

// %g drops trailing zeros, so 0.5 prints as 0.5 where std::to_string would give 0.500000. Its six
// significant digits plus sign and exponent fit easily in 32 bytes.
std::string Num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

// Numbers as the float they become, so 2 and 2.0 declare the same mesh.
Json Floats(const Json& v) {
    // Going through float also merges numbers that differ only beyond float precision: 0.1 and
    // 0.10000000001 round to the same float and so give the same key text.
    if (v.is_number()) return static_cast<double>(static_cast<float>(v.get<double>()));
    if (v.is_array()) {
        Json out = Json::array();
        for (const Json& item : v) out.push_back(Floats(item));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Floats(it.value());
        return out;
    }
    // Strings, booleans and null have no numeric form and pass through unchanged.
    return v;
}

// Reads one shape object into a mesh and a normalised description (defaults filled in,
// numbers as floats) that is the cache key.
class ShapeReader {
public:
    explicit ShapeReader(ReadContext& ctx) : ctx_(ctx) {}

    // Needs an empty mesh in out, because Place may append to it. False means an error has already
    // been reported, and the caller must then ignore out and key.
    bool Read(const Json& v, Mesh& out, Json& key, int depth) {
        if (!v.is_object()) {
            ctx_.Error("expected a shape object such as {\"box\": [1, 1, 1]}, got " + codec::Describe(v));
            return false;
        }
        // The mesh itself is depth 0 and each "parts" list adds one, so depth 8 is still read and
        // 9 is refused. This also bounds the recursion between Read and ReadShape.
        if (depth > MAX_DEPTH) {
            ctx_.Error("parts nest deeper than " + std::to_string(MAX_DEPTH) + " levels");
            return false;
        }
        std::string shape;
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (Contains(PLACEMENT, it.key())) continue;
            if (!Contains(SHAPES, it.key())) {
                PathScope s(ctx_, it.key());
                ctx_.Error("a mesh has no \"" + it.key() + "\" (shapes: " + List(SHAPES, std::size(SHAPES)) +
                           "; placed with " + List(PLACEMENT, std::size(PLACEMENT)) + ")");
                // The loop goes on after an unknown key, so one read can report several misspelled
                // names. A second shape ends it at once, since there is no telling which of the
                // two to build.
                ok = false;
            } else if (!shape.empty()) {
                ctx_.Error("a mesh is one shape, got both \"" + shape + "\" and \"" + it.key() +
                           "\" (merge shapes with \"parts\")");
                return false;
            } else {
                shape = it.key();
            }
        }
        if (!ok) return false;
        if (shape.empty()) {
            ctx_.Error("expected a shape (" + List(SHAPES, std::size(SHAPES)) + ") in the mesh");
            return false;
        }
        Mesh made;
        Json params;
        {
            // The scope puts the shape's name in the path of errors from its parameters. It closes
            // before Place runs, because the placement keys sit beside the shape and not inside
            // it.
            PathScope s(ctx_, shape);
            if (!ReadShape(shape, v[shape], made, params, depth)) return false;
        }
        // The key has the same form as a declaration, with defaults written out: {"cylinder": {}}
        // becomes a cylinder with radius 0.5, height 2 and 24 segments.
        key = Json::object();
        key[shape] = params;
        return Place(v, made, out, key);
    }

private:
    // Each branch checks its input, builds the mesh and fills params with the values that shaped
    // it. Anything that changes the geometry must also reach params, or two different shapes would
    // share one cached mesh. Expects an empty out, since the sized sphere and "parts" append to
    // it.
    bool ReadShape(const std::string& shape, const Json& v, Mesh& out, Json& params, int depth) {
        if (shape == "box") {
            Vec3 size;
            // Passes x as the start of a float array, which relies on x, y and z lying next to
            // each other in the vector.
            if (!Sizes(v, &size.x, 3, "[width, height, depth]")) return false;
            out = Mesh::Box(size);
            // A box has no optional parameters, so its own numbers as floats are already the full
            // description.
            params = Floats(v);
        } else if (shape == "quad") {
            Vec2 size;
            if (!Sizes(v, &size.x, 2, "[width, height]")) return false;
            out = Mesh::Quad(size.x, size.y);
            params = Floats(v);
        } else if (shape == "plane") {
            Vec2 size(10, 10);
            int cells = 10;
            // The short form [width, depth] sets only the size and leaves 10 cells. Both forms
            // write the same params, so "plane": [10, 10] and "plane": {} end up as one mesh.
            if (v.is_array()) {
                if (!Sizes(v, &size.x, 2, "[width, depth]")) return false;
            } else if (!Params(v, shape, {"size", "cells"}) ||
                       !SizesAt(v, "size", &size.x, 2, "[width, depth]") ||
                       !Count(v, "cells", 1, 256, cells)) {
                return false;
            }
            out = Mesh::Plane(size.x, size.y, cells);
            params = {{"size", {size.x, size.y}}, {"cells", cells}};
        } else if (shape == "wedge") {
            Vec3 size(1);
            float ridge = 1;
            if (v.is_array()) {
                if (!Sizes(v, &size.x, 3, "[width, height, depth]")) return false;
            } else if (!Params(v, shape, {"size", "ridge"}) ||
                       !SizesAt(v, "size", &size.x, 3, "[width, height, depth]") ||
                       !Fraction(v, "ridge", ridge)) {
                return false;
            }
            out = Mesh::Wedge(size, ridge);
            params = {{"size", {size.x, size.y, size.z}}, {"ridge", ridge}};
        } else if (shape == "roundedBox") {
            Vec3 size(1);
            float radius = 0.1f;
            int segments = 4;
            // The order of these checks matters: Params first makes sure that v is an object, and
            // the later ones look up keys in it. The starting values of size and radius never
            // stand in for missing ones, as Required insists on both; only segments is optional.
            if (!Params(v, shape, {"size", "radius", "segments"}) ||
                !Required(v, {"size", "radius"}, "{\"size\": [w, h, d], \"radius\": r}") ||
                !SizesAt(v, "size", &size.x, 3, "[width, height, depth]") ||
                !Number(v, "radius", radius, 0, false) || !Count(v, "segments", 1, 32, segments))
                return false;
            // For a size of [2, 1, 3] the smallest side is 1, so the radius may be up to 0.5. The
            // small margin lets a radius of exactly half pass despite float rounding, and 0 is
            // accepted too.
            const float most = 0.5f * std::min(size.x, std::min(size.y, size.z));
            if (radius > most + 1e-6f) {
                PathScope s(ctx_, "radius");
                ctx_.Error("a radius of " + Num(radius) + " is more than half the smallest side (" +
                           Num(most) + ")");
                return false;
            }
            out = Mesh::RoundedBox(size, radius, segments);
            params = {{"size", {size.x, size.y, size.z}}, {"radius", radius}, {"segments", segments}};
        } else if (shape == "cylinder" || shape == "cone") {
            // The defaults match the size of the built-in meshes of the same name, which is why a
            // cone starts at height 1 and a cylinder at 2.
            float radius = 0.5f, height = shape == "cone" ? 1.0f : 2.0f;
            int segments = 24;
            if (!Params(v, shape, {"radius", "height", "segments"}) || !Number(v, "radius", radius) ||
                !Number(v, "height", height) || !Count(v, "segments", 3, 256, segments))
                return false;
            out = shape == "cone" ? Mesh::Cone(radius, height, segments)
                                  : Mesh::Cylinder(radius, height, segments);
            params = {{"radius", radius}, {"height", height}, {"segments", segments}};
        } else if (shape == "capsule") {
            float radius = 0.5f, height = 2;
            int segments = 24, rings = 8;
            if (!Params(v, shape, {"radius", "height", "segments", "rings"}) ||
                !Number(v, "radius", radius) || !Number(v, "height", height) ||
                !Count(v, "segments", 3, 256, segments) || !Count(v, "rings", 1, 64, rings))
                return false;
            // The two caps alone take up twice the radius. With only "radius": 1.5 given, the
            // default height of 2 is less than 3 and is refused; a height of exactly 3 passes and
            // leaves no straight part.
            if (height < 2 * radius) {
                PathScope s(ctx_, "height");
                ctx_.Error("a capsule's height (caps included) must be at least twice its radius");
                return false;
            }
            out = Mesh::Capsule(radius, height, segments, rings);
            params = {{"radius", radius}, {"height", height}, {"segments", segments}, {"rings", rings}};
        } else if (shape == "sphere") {
            float radius = 0.5f;
            Vec3 size(0);
            int segments = 24, rings = 16;
            if (!Params(v, shape, {"radius", "size", "segments", "rings"})) return false;
            // Without this check a radius given along with a size would be silently ignored, as
            // the stretched form below doesn't use it.
            if (v.contains("radius") && v.contains("size")) {
                ctx_.Error("a sphere takes a radius or a size [w, h, d], not both");
                return false;
            }
            if (!Number(v, "radius", radius) || !SizesAt(v, "size", &size.x, 3, "[width, height, depth]") ||
                !Count(v, "segments", 3, 256, segments) || !Count(v, "rings", 2, 128, rings))
                return false;
            if (v.contains("size")) {
                // Stretched from a sphere one across: an egg or a dome cap.
                out.Append(Mesh::Sphere(0.5f, segments, rings), glm::scale(glm::mat4(1), size));
                params = {{"size", {size.x, size.y, size.z}}, {"segments", segments}, {"rings", rings}};
            } else {
                out = Mesh::Sphere(radius, segments, rings);
                params = {{"radius", radius}, {"segments", segments}, {"rings", rings}};
            }
        } else if (shape == "mesh") {
            if (!v.is_string()) {
                ctx_.Error("expected the name of a built-in mesh, got " + codec::Describe(v));
                return false;
            }
            const Mesh* builtin = Mesh::Builtin(v.get<std::string>());
            if (!builtin) {
                ctx_.Error(UnknownBuiltin(v.get<std::string>()));
                return false;
            }
            // Copies the built-in, so the placement and the new name given later don't touch the
            // shared original.
            out = *builtin;
            params = v;
        } else {  // parts
            if (!v.is_array() || v.empty()) {
                ctx_.Error("expected a list of shapes to merge, got " + codec::Describe(v));
                return false;
            }
            params = Json::array();
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope s(ctx_, i);
                Mesh part;
                Json partKey;
                // A bad part doesn't stop the loop, so errors in later parts are reported in the
                // same read. The partly merged mesh is dropped afterwards.
                if (!Read(v[i], part, partKey, depth + 1)) {
                    ok = false;
                    continue;
                }
                // Identity, because Read has already applied the part's own placement. The
                // placement of the whole list follows in Place, so nested placements combine from
                // the inside out.
                out.Append(part, glm::mat4(1));
                // The order of the parts is kept in the key, so the same parts listed in another
                // order make a separate mesh.
                params.push_back(partKey);
            }
            if (!ok) return false;
        }
        return true;
    }

    // Moves the shape by its "position", "rotation" and "scale", when it has them.
    bool Place(const Json& v, Mesh& made, Mesh& out, Json& key) {
        Vec3 position(0), scale(1);
        Quat rotation(1, 0, 0, 0);
        bool placed = false, ok = true;
        // Each placement key is tested before it is indexed, since reading a missing key from a
        // const Json is not allowed.
        if (v.contains("position")) {
            PathScope s(ctx_, "position");
            // Using &= rather than && keeps the later reads running after a failure, so mistakes
            // in all three placement values are reported together.
            ok &= Codec<Vec3>::Read(v["position"], position, ctx_);
            placed = true;
        }
        if (v.contains("rotation")) {
            PathScope s(ctx_, "rotation");
            ok &= Codec<Quat>::Read(v["rotation"], rotation, ctx_);
            placed = true;
        }
        if (v.contains("scale")) {
            PathScope s(ctx_, "scale");
            ok &= Codec<Vec3>::Read(v["scale"], scale, ctx_);
            // Looks at the values only while every read so far has succeeded. Negative scales
            // pass: they mirror the shape, and Append keeps its faces outward.
            if (ok && (scale.x == 0 || scale.y == 0 || scale.z == 0)) {
                ctx_.Error("a scale of 0 flattens the shape to nothing");
                ok = false;
            }
            placed = true;
        }
        if (!ok) return false;
        // Placement enters the key as written, without defaults, so an explicit position of [0, 0,
        // 0] gives another key than no position at all.
        for (const char* k : PLACEMENT)
            if (v.contains(k)) key[k] = Floats(v[k]);
        if (!placed) {
            out = std::move(made);
            return true;
        }
        // Applied from right to left: scale, then rotation, then translation. With scale 2 and
        // position (0, 1, 0), the point (0.5, 0, 0) first becomes (1, 0, 0) and then (1, 1, 0). In
        // another order the position would be scaled or turned as well.
        const glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) *
                            glm::scale(glm::mat4(1), scale);
        out.Append(made, m);
        return true;
    }

    // Must come before the helpers that look up keys, as it guarantees an object. Unknown names
    // are refused rather than skipped, so a misspelled parameter can't quietly fall back to its
    // default.
    bool Params(const Json& v, const std::string& shape, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            std::string names;
            for (const char* k : known) names += (names.empty() ? "" : ", ") + std::string(k);
            ctx_.Error("expected an object of " + shape + " parameters (" + names + "), got " +
                       codec::Describe(v));
            return false;
        }
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool found = false;
            for (const char* k : known) found |= it.key() == k;
            if (found) continue;
            std::string names;
            for (const char* k : known) names += (names.empty() ? "" : ", ") + std::string(k);
            PathScope s(ctx_, it.key());
            ctx_.Error("a " + shape + " has no parameter \"" + it.key() + "\" (it takes " + names + ")");
            ok = false;
        }
        return ok;
    }

    // Stops at the first missing key, because the form in the message already shows all that is
    // needed.
    bool Required(const Json& v, std::initializer_list<const char*> keys, const char* form) {
        for (const char* k : keys)
            if (!v.contains(k)) {
                ctx_.Error(std::string("missing \"") + k + "\": expected " + form);
                return false;
            }
        return true;
    }

    // `n` numbers above 0.
    bool Sizes(const Json& v, float* out, int n, const char* what) {
        const std::string expected = std::string(what) + ", " + std::to_string(n) + " numbers above 0";
        if (!codec::ReadFloats(v, out, n, ctx_, expected.c_str())) return false;
        for (int i = 0; i < n; ++i)
            if (!(out[i] > 0) || !std::isfinite(out[i])) {
                PathScope s(ctx_, static_cast<size_t>(i));
                ctx_.Error("expected a size above 0, got " + codec::Describe(v[static_cast<size_t>(i)]));
                return false;
            }
        return true;
    }
    // A missing key counts as success and leaves out alone, so the caller's initial value serves
    // as the default. Number, Fraction and Count follow the same rule.
    bool SizesAt(const Json& v, const char* key, float* out, int n, const char* what) {
        if (!v.contains(key)) return true;
        PathScope s(ctx_, key);
        return Sizes(v[key], out, n, what);
    }
    // A number above `least` (or at it, when `strict` is false).
    bool Number(const Json& v, const char* key, float& out, float least = 0, bool strict = true) {
        if (!v.contains(key)) return true;
        PathScope s(ctx_, key);
        // Read into a local first, so out changes only when the value has passed the range check.
        float f = 0;
        if (!Codec<float>::Read(v[key], f, ctx_)) return false;
        if (!std::isfinite(f) || (strict ? f <= least : f < least)) {
            ctx_.Error(std::string("expected a number ") + (strict ? "above " : "of at least ") + Num(least) +
                       ", got " + codec::Describe(v[key]));
            return false;
        }
        out = f;
        return true;
    }
    bool Fraction(const Json& v, const char* key, float& out) {
        if (!v.contains(key)) return true;
        PathScope s(ctx_, key);
        float f = 0;
        if (!Codec<float>::Read(v[key], f, ctx_)) return false;
        // Both ends are allowed, and NaN fails the test.
        if (!(f >= 0 && f <= 1)) {
            ctx_.Error("expected a number from 0 to 1, got " + codec::Describe(v[key]));
            return false;
        }
        out = f;
        return true;
    }
    // Both limits are inclusive: with lo 3 and hi 256, a value of 3 passes and 2 is refused.
    bool Count(const Json& v, const char* key, int lo, int hi, int& out) {
        if (!v.contains(key)) return true;
        PathScope s(ctx_, key);
        int n = 0;
        if (!Codec<int>::Read(v[key], n, ctx_)) return false;
        if (n < lo || n > hi) {
            ctx_.Error("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                       ", got " + std::to_string(n));
            return false;
        }
        out = n;
        return true;
    }

    ReadContext& ctx_;

public:
    // Static and public so that FromContent can give the same message for a plain name as the
    // "mesh" shape does, without a reader.
    static std::string UnknownBuiltin(const std::string& name) {
        std::string known;
        for (const std::string& n : Mesh::BuiltinNames()) known += (known.empty() ? "" : ", ") + n;
        return "no built-in mesh named \"" + name + "\" (known: " + known + "; or declare a shape such as " +
               "{\"box\": [1, 2, 1]})";
    }
};

}  // namespace

// The handle holds the table's own address, which lets Describe recognise a built-in by comparing
// pointers. It has no owner, so its use_count is 0 although it isn't null.
std::shared_ptr<const Mesh> MeshLibrary::Builtin(const std::string& name) {
    const Mesh* m = Mesh::Builtin(name);
    // The table owns the built-ins for the process: the handle shares nothing.
    return m ? std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(), m) : nullptr;
}

std::shared_ptr<const Mesh> MeshLibrary::FromContent(const Json& value, ReadContext& ctx) {
    if (value.is_string()) {
        auto m = Builtin(value.get<std::string>());
        if (!m) ctx.Error(ShapeReader::UnknownBuiltin(value.get<std::string>()));
        return m;
    }
    if (!value.is_object()) {
        ctx.Error("expected a built-in mesh name or a shape such as {\"box\": [1, 2, 1]}, got " +
                  codec::Describe(value));
        return nullptr;
    }
    Mesh made;
    Json key;
    // The geometry is built even when the mesh already exists, since the same pass produces the
    // key. On a cache hit the new mesh is simply dropped.
    if (!ShapeReader(ctx).Read(value, made, key, 0)) return nullptr;
    Library& lib = Lib();
    const std::string text = key.dump();
    if (auto it = lib.byKey.find(text); it != lib.byKey.end()) return it->second;
    // Needed only for new meshes, as everything in the cache has passed it. It counts the finished
    // mesh, so many small parts can reach the limit together.
    if (made.VertexCount() > MAX_VERTICES) {
        ctx.Error("the mesh would have " + std::to_string(made.VertexCount()) + " vertices, more than " +
                  std::to_string(MAX_VERTICES));
        return nullptr;
    }
    made.name = value.dump();
    // Up to 80 bytes are kept whole; a longer text keeps 77 and gets three dots, 80 again. The
    // name is only a label here, as lookups use the key text or the id.
    if (made.name.size() > 80) made.name = made.name.substr(0, 77) + "...";
    auto mesh = std::make_shared<const Mesh>(std::move(made));
    lib.byKey[text] = mesh;
    // Stores the declaration as written rather than the key, so writing it back doesn't add
    // defaults. When several spellings share a mesh, the first one read stands for all. The id
    // comes from the shared object, the one Describe will be given.
    lib.declarations[mesh->Id()] = value;
    return mesh;
}

Json MeshLibrary::Describe(const Mesh* mesh) {
    if (!mesh) return nullptr;
    // The name alone isn't enough, since a mesh made in code may also be called "cube". Only the
    // table's own object is written as a plain name.
    if (Mesh::Builtin(mesh->name) == mesh) return mesh->name;
    const Library& lib = Lib();
    auto it = lib.declarations.find(mesh->Id());
    // The explicit Json gives both branches of the conditional the same type.
    return it == lib.declarations.end() ? Json(nullptr) : it->second;
}

// Counts distinct normalised declarations. Built-ins used by plain name are not among them, but
// {"mesh": "cube"} is, because it makes its own copy.
size_t MeshLibrary::DeclaredCount() {
    return Lib().byKey.size();
}

// Null is a valid value and clears the field. When reading fails, out keeps the mesh it had
// before.
bool Codec<std::shared_ptr<const Mesh>>::Read(const Json& v, std::shared_ptr<const Mesh>& out,
                                              ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    auto mesh = MeshLibrary::FromContent(v, ctx);
    if (!mesh) return false;
    out = std::move(mesh);
    return true;
}

// Passes the bare pointer, so an empty handle is written as null.
Json Codec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v, const WriteContext&) {
    return MeshLibrary::Describe(v.get());
}

}  // namespace engine

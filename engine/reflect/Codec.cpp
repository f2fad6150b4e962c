/*
 * Turns JSON into engine values and back. Readers report bad input through the ReadContext, which
 * adds the file and the path built up by nested PathScope objects, and signal failure with false
 * or null. The number readers check kind and range before assigning, and the codecs for rotations
 * and colours build on them. Records and enums depend on what TypeRegistry knows about their type.
 * Readers of records and event lists go on after a bad entry, so one load can report several
 * problems.
 */
#include "engine/reflect/Codec.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Palette.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/EventList.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Contexts

void ReadContext::Error(const std::string& what) {
    errors_++;
    totalErrors_++;
    std::string where = file_, pointer = Pointer();
    Locate(where, pointer);
    if (where.empty()) where = "<content>";
    Log::Error(where, ": ", pointer.empty() ? "/" : pointer, ": ", what, Consequence());
}

// Lets code that has no context at hand, such as a property setter, report a problem: during a
// read it is counted and gets the file and path, otherwise it is only logged.
void ReadContext::ReportProblem(const std::string& what) {
    if (active_)
        active_->Error(what);
    else
        Log::Error(what);
}

// A slash goes before each step, so the steps "items" and "2" give "/items/2". The root gives an
// empty string, which Error prints as "/".
std::string ReadContext::Pointer() const {
    std::string p;
    for (auto& s : path_) p += "/" + s;
    return p;
}

std::string WriteContext::PathOf(const SceneObject* object) const {
    return object ? object->transform.Path() : "";
}

namespace codec {

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            // A cut string keeps 37 bytes plus three dots, again 40 in all, so that a huge value
            // cannot flood the message.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "\"" + s + "\"";
        }
        case Json::value_t::array:
            return "a list of " + std::to_string(v.size());
        case Json::value_t::object:
            return "an object";
        default: {
            std::string s = v.dump();
            return s.size() > 40 ? s.substr(0, 40) : s;
        }
    }
}

namespace {

// long double carries the bounds of both the signed and the unsigned reader. The longest,
// 18446744073709551615, has 20 digits and fits the buffer.
std::string RangeText(long double lo, long double hi) {
    auto whole = [](long double x) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0Lf", x);
        return std::string(buf);
    };
    return whole(lo) + " to " + whole(hi);
}

bool NotWhole(const Json& v, ReadContext& ctx) {
    ctx.Error("expected a whole number, got " + Describe(v));
    return false;
}

bool OutOfRange(const Json& v, long double lo, long double hi, ReadContext& ctx) {
    ctx.Error("expected a whole number from " + RangeText(lo, hi) + ", got " + Describe(v));
    return false;
}

// 2^bits as a double, exactly.
double Pow2(int bits) {
    return std::ldexp(1.0, bits);
}

}  // namespace

// The value as an int64 when it is a whole number that one can hold; no message.
enum class Whole { Yes, NotWhole, TooLarge };
Whole ToInt64(const Json& v, std::int64_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Whole::TooLarge;
        out = static_cast<std::int64_t>(u);
        return Whole::Yes;
    }
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
        return Whole::Yes;
    }
    if (!v.is_number_float()) return Whole::NotWhole;
    const double d = v.get<double>();
    // Infinity equals its own floor, so without the finite test it would count as whole.
    if (!std::isfinite(d) || d != std::floor(d)) return Whole::NotWhole;
    // [-2^63, 2^63) is exactly what converts to int64 without undefined behaviour.
    if (d < -Pow2(63) || d >= Pow2(63)) return Whole::TooLarge;
    out = static_cast<std::int64_t>(d);
    return Whole::Yes;
}

// The limits lo and hi are themselves allowed. With -128 and 127, the float 127.0 passes as 127
// while 128 is reported with the range; out keeps its old value on failure.
bool ReadSigned(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out, ReadContext& ctx) {
    std::int64_t x = 0;
    switch (ToInt64(v, x)) {
        case Whole::NotWhole:
            return NotWhole(v, ctx);
        case Whole::TooLarge:
            return OutOfRange(v, lo, hi, ctx);
        case Whole::Yes:
            break;
    }
    if (x < lo || x > hi) return OutOfRange(v, lo, hi, ctx);
    out = x;
    return true;
}

// Does its own conversion instead of using ToInt64, since values from 2^63 up to 2^64 - 1 fit only
// the unsigned type.
bool ReadUnsigned(const Json& v, std::uint64_t hi, std::uint64_t& out, ReadContext& ctx) {
    std::uint64_t x = 0;
    if (v.is_number_unsigned()) {
        x = v.get<std::uint64_t>();
    } else if (v.is_number_integer()) {
        if (v.get<std::int64_t>() < 0) return OutOfRange(v, 0, hi, ctx);
        x = static_cast<std::uint64_t>(v.get<std::int64_t>());
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return NotWhole(v, ctx);
        if (d < 0 || d >= Pow2(64)) return OutOfRange(v, 0, hi, ctx);
        x = static_cast<std::uint64_t>(d);
    } else {
        return NotWhole(v, ctx);
    }
    if (x > hi) return OutOfRange(v, 0, hi, ctx);
    out = x;
    return true;
}

// limit bounds the magnitude on both sides. A finite double can still be too large for a narrower
// type: with the largest float, about 3.4e38, as limit, 1e39 is refused.
bool ReadFinite(const Json& v, double limit, double& out, ReadContext& ctx) {
    if (!v.is_number()) {
        ctx.Error("expected a number, got " + Describe(v));
        return false;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d)) {
        ctx.Error("expected a finite number, got " + Describe(v));
        return false;
    }
    if (std::fabs(d) > limit) {
        ctx.Error("number " + Describe(v) + " is out of range");
        return false;
    }
    out = d;
    return true;
}

bool ReadFloat(const Json& v, float& out, ReadContext& ctx) {
    return Codec<float>::Read(v, out, ctx);
}

// Needs exactly n numbers, and room for n in out. Elements are stored as they are read, so a
// failure at index 2 leaves the first two written. A caller that must not show a half-read value
// passes a local array, as the rotation and colour codecs do.
bool ReadFloats(const Json& v, float* out, int n, ReadContext& ctx, const char* what) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.Error(std::string("expected ") + what + ", got " + Describe(v));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ", got " + Describe(v[i]) + " at index " +
                      std::to_string(i));
            return false;
        }
        PathScope scope(ctx, static_cast<size_t>(i));
        if (!Codec<float>::Read(v[i], out[i], ctx)) return false;
    }
    return true;
}

std::string TypeNameOf(const Object& object) {
    if (const TypeInfo* t = TypeRegistry::Of(object)) return t->name;
    if (auto* c = dynamic_cast<const Component*>(&object)) return c->TypeName();
    return "object";
}

// An exception from the field's reader becomes a reported error at the current path, so the caller
// sees an ordinary failure and can go on with the next field.
bool ReadField(const FieldInfo& field, void* self, const Json& v, ReadContext& ctx) {
    try {
        return field.read(self, v, ctx);
    } catch (const std::exception& e) {
        ctx.Error("cannot read " + field.name + ": " + e.what());
        return false;
    }
}

bool ReadEnum(const Json& v, std::type_index type, long long& out, ReadContext& ctx, bool flags) {
    const EnumInfo* info = TypeRegistry::FindEnum(type);
    // Dereferences info, so it may be called only where the enum was found.
    auto names = [info] {
        std::string list;
        for (auto& [n, val] : info->values) list += (list.empty() ? "" : ", ") + n;
        return list;
    };
    if (v.is_number()) {
        std::int64_t value = 0;
        const bool whole = ToInt64(v, value) == Whole::Yes;
        if (info) {
            // all gathers the bits of the named values. For flags named 1, 2 and 4 it is 7: 5
            // passes, 8 fails because 8 & ~7 is 8, and 0 passes even without a name. A plain enum
            // needs an exact match.
            long long all = 0;
            for (auto& entry : info->values) all |= entry.second;
            const bool member =
                whole && (flags ? value >= 0 && (value & ~all) == 0 : info->NameOf(value) != nullptr);
            if (!member) {
                ctx.Error("expected one of " + info->name + " (" + names() + ")" +
                          (flags ? " or a combination of their bits" : "") + ", got " + Describe(v));
                return false;
            }
        } else if (!whole) {
            return NotWhole(v, ctx);
        }
        out = value;
        return true;
    }
    if (v.is_string() && info) {
        if (info->ValueOf(v.get<std::string>(), out)) return true;
        ctx.Error("expected one of " + info->name + " (" + names() + "), got " + Describe(v));
        return false;
    }
    ctx.Error("expected " + std::string(info ? info->name + " name" : "an enum value") + ", got " +
              Describe(v));
    return false;
}

// A value without a name, such as a mix of flags, is written as its number, a form ReadEnum also
// takes for flags.
Json WriteEnum(std::type_index type, long long value) {
    if (const EnumInfo* info = TypeRegistry::FindEnum(type))
        if (const std::string* n = info->NameOf(value)) return *n;
    return value;
}

// Only fields present in the JSON are touched; the others keep what the record already held. A bad
// field does not undo the good ones, so on false the record may be partly updated.
bool ReadRecord(const Json& v, std::type_index type, void* record, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        ctx.Error("record type is not registered");
        return false;
    }
    if (!v.is_object()) {
        ctx.Error("expected an object of " + info->name + " fields, got " + Describe(v));
        return false;
    }
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        PathScope scope(ctx, it.key());
        const FieldInfo* f = info->FindField(it.key());
        if (!f) {
            ctx.Error(info->name + " has no field \"" + it.key() + "\"");
            ok = false;
            continue;
        }
        ok &= f->read(record, it.value(), ctx);
    }
    return ok;
}

// An unregistered type gives an empty object without an error, unlike ReadRecord, which reports
// it.
Json WriteRecord(std::type_index type, const void* record, const WriteContext& ctx) {
    Json out = Json::object();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return out;
    info->ForEachField([&](const TypeInfo&, const FieldInfo& f) { out[f.name] = f.write(record, ctx); });
    return out;
}

void CopyRecord(std::type_index type, const void* from, void* to, const CloneContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return;
    info->ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.copy(from, to, ctx); });
}

// Gets the colour from the palette that the project settings name. A missing setting, a failed
// load, an asset of another type and an unknown name are told apart, since they point to different
// mistakes in the project.
bool ReadPaletteColor(const std::string& colorName, Color& out, ReadContext& ctx) {
    const std::string& path = ProjectSettings::Get().palette;
    if (path.empty()) {
        ctx.Error("\"" + colorName + "\" is not a colour \"#RRGGBB\", and the project names no palette of " +
                  "colours (\"palette\" in project.json)");
        return false;
    }
    // Taken before the load, so that a loader that already reported is not followed by a second,
    // vaguer message.
    const int before = ctx.ErrorCount();
    Object* asset = ctx.LoadAsset(path, TypeRegistry::Find(typeid(Palette)));
    const auto* palette = dynamic_cast<const Palette*>(asset);
    if (!palette) {
        if (asset)
            ctx.Error("the project's palette \"" + path + "\" is not a Palette");
        else if (ctx.ErrorCount() == before)
            ctx.Error("the project's palette \"" + path + "\" cannot be loaded");
        return false;
    }
    if (palette->Find(colorName, out)) return true;
    std::string known;
    int listed = 0;
    for (const auto& [n, c] : palette->colors) {
        if (++listed > 16) {
            known += ", ...";
            break;
        }
        known += (known.empty() ? "" : ", ") + n;
    }
    ctx.Error("no colour named \"" + colorName + "\" in the palette " + path + " (it has " +
              (known.empty() ? std::string("none") : known) + ")");
    return false;
}

Object* ReadAssetPath(const Json& v, const TypeInfo* expected, ReadContext& ctx) {
    if (!v.is_string()) {
        ctx.Error("expected a data asset path, got " + Describe(v));
        return nullptr;
    }
    return ctx.LoadAsset(v.get<std::string>(), expected);
}

// Takes a plain path string or an object with "ref". componentType may be null when the caller has
// no use for it. It is left unchanged if no component is named, so the caller passes in an empty
// string to tell the cases apart.
SceneObject* ReadObjectRef(const Json& v, ReadContext& ctx, std::string* componentType) {
    std::string path;
    if (v.is_string()) {
        path = v.get<std::string>();
    } else if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
        path = v["ref"].get<std::string>();
        if (componentType && v.contains("component")) {
            if (!v["component"].is_string()) {
                ctx.Error("expected a component type name in \"component\"");
                return nullptr;
            }
            *componentType = v["component"].get<std::string>();
        }
    } else {
        ctx.Error("expected a reference {\"ref\": \"Path/To/Object\"}, got " + Describe(v));
        return nullptr;
    }
    SceneObject* o = ctx.ResolveObject(path);
    if (!o) ctx.Error("no object at path \"" + path + "\" in this tree");
    return o;
}

// Returns the first match in component order. A candidate must fit typeName, if one is given, and
// then either wanted or isWanted; an unregistered name is compared with TypeName letter for
// letter.
Component* FindComponent(SceneObject& object, const std::string& typeName, const TypeInfo* wanted,
                         bool (*isWanted)(Component*)) {
    // A named type also finds its subclasses ("Collider" finds a BoxCollider), like a
    // GetComponent of that type would.
    const TypeInfo* named = typeName.empty() ? nullptr : TypeRegistry::Find(typeName);
    for (auto& c : object.Components()) {
        const TypeInfo* t = TypeRegistry::Of(*c);
        if (!typeName.empty()) {
            const bool nameFits = named ? t && t->IsA(named) : c->TypeName() == typeName;
            if (!nameFits) continue;
        }
        if (wanted && t && t->IsA(wanted)) return c.get();
        if (isWanted(c.get())) return c.get();
    }
    return nullptr;
}

Json WriteObjectRef(const SceneObject* object, const std::string& componentType, const WriteContext& ctx) {
    Json out = Json::object();
    out["ref"] = ctx.PathOf(object);
    if (!componentType.empty()) out["component"] = componentType;
    return out;
}

}  // namespace codec

// ---------------------------------------------------------------------------------------
// Value codecs

bool Codec<glm::quat>::Read(const Json& v, glm::quat& out, ReadContext& ctx) {
    if (v.is_array() && v.size() == 3) {
        float e[3];
        if (!codec::ReadFloats(v, e, 3, ctx, "Euler angles [x, y, z]")) return false;
        out = Mathf::Euler(e[0], e[1], e[2]);
        return true;
    }
    if (v.is_object() && v.contains("x") && v.contains("y") && v.contains("z") && v.contains("w")) {
        float q[4];
        // Putting the members in a list lets ReadFloats check them; an error then carries an index
        // from 0 to 3 in the order x, y, z, w.
        Json a = Json::array({v["x"], v["y"], v["z"], v["w"]});
        if (!codec::ReadFloats(a, q, 4, ctx, "a quaternion")) return false;
        // glm's constructor takes w first, hence q[3] in front. Normalising turns hand-written
        // values into a rotation: w = 2 with the rest 0 becomes w = 1.
        out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
        return true;
    }
    ctx.Error("expected Euler angles [x, y, z] or a quaternion {x, y, z, w}, got " + codec::Describe(v));
    return false;
}

Json Codec<glm::quat>::Write(const glm::quat& v, const WriteContext&) {
    Vec3 e = Mathf::ToEuler(v);
    return Json::array({e.x, e.y, e.z});
}

// A leading # decides how a string is read: a malformed hex colour is an error and is not looked
// up in the palette, while other text is taken as a palette name.
bool Codec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        if (!text.empty() && text[0] == '#') {
            if (Color::FromHex(text.c_str(), out)) return true;
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + codec::Describe(v));
            return false;
        }
        return codec::ReadPaletteColor(text, out, ctx);
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives opaque red.
        float c[4] = {1, 1, 1, 1};
        if (!codec::ReadFloats(v, c, static_cast<int>(v.size()), ctx, "a colour [r, g, b, a]")) return false;
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    ctx.Error("expected a colour [r, g, b, a] or \"#RRGGBB\", got " + codec::Describe(v));
    return false;
}

Json Codec<Color>::Write(const Color& v, const WriteContext&) {
    return Json::array({v.r, v.g, v.b, v.a});
}

// A list is gathered in a local mask and assigned at the end, so an unknown name leaves out
// unchanged. Names for layers 0 and 3 add the bits 1 and 8. "Everything" is the one string
// accepted.
bool Codec<LayerMask>::Read(const Json& v, LayerMask& out, ReadContext& ctx) {
    if (v.is_number()) return Codec<uint32_t>::Read(v, out.value, ctx);
    if (v.is_string() && v.get<std::string>() == "Everything") {
        out = LayerMask::All();
        return true;
    }
    if (v.is_array()) {
        LayerMask m;
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, i);
            if (!v[i].is_string()) {
                ctx.Error("expected a layer name, got " + codec::Describe(v[i]));
                return false;
            }
            int layer = Layers::NameToLayer(v[i].get<std::string>());
            if (layer < 0) {
                ctx.Error("no layer named " + codec::Describe(v[i]));
                return false;
            }
            m.value |= 1u << layer;
        }
        out = m;
        return true;
    }
    ctx.Error("expected a list of layer names or a number, got " + codec::Describe(v));
    return false;
}

// One unnamed layer makes the whole mask a number, because a list of names could not hold that bit
// and would read back as a smaller mask. Bits 0 and 3 with only layer 0 named give 9.
Json Codec<LayerMask>::Write(const LayerMask& v, const WriteContext&) {
    Json names = Json::array();
    for (int i = 0; i < 32; ++i) {
        if (!v.Contains(i)) continue;
        const std::string& n = Layers::LayerToName(i);
        if (n.empty()) return v.value;  // unnamed layer: keep the bits
        names.push_back(n);
    }
    return names;
}

// null is a valid value meaning no template, and succeeds. When a load fails, out is set to null
// and false is returned with no message added here.
bool Codec<const Template*>::Read(const Json& v, const Template*& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a template path, got " + codec::Describe(v));
        return false;
    }
    out = ctx.LoadTemplate(v.get<std::string>());
    return out != nullptr;
}

// ---------------------------------------------------------------------------------------
// Event lists

void EventList::Invoke(const MethodArg& dynamicArg) const {
    // Copies so a call that edits the list cannot invalidate the loop.
    auto bindings = bindings_;
    for (auto& b : bindings) {
        // The target may have gone since the binding was made, even through an earlier binding of
        // this loop, so it is looked up right before the call.
        Object* target = b.target.Get();
        if (!target || !b.method || !b.type) continue;
        b.method->invoke(b.type->Self(target), b.hasArg ? b.arg : dynamicArg);
    }
    // Copied after the bindings ran, so a listener that a binding adds is still called this time,
    // while one added by a listener waits for the next Invoke.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

// Builds a new list and replaces out at the end, even when false is returned: bindings without a
// usable object, component or method are reported and left out, and the valid ones survive.
bool Codec<EventList>::Read(const Json& v, EventList& out, ReadContext& ctx) {
    if (!v.is_array()) {
        ctx.Error("expected a list of bindings, got " + codec::Describe(v));
        return false;
    }
    EventList list;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        PathScope scope(ctx, i);
        const Json& b = v[i];
        if (!b.is_object() || !b.contains("method") || !b["method"].is_string()) {
            ctx.Error("expected a binding {\"target\", \"component\", \"method\", \"arg\"}");
            ok = false;
            continue;
        }
        // The type is checked here because value() below throws when the key holds something other
        // than a string. A missing target becomes the empty path.
        if (b.contains("target") && !b["target"].is_string()) {
            PathScope s2(ctx, "target");
            ctx.Error("expected a path to the target object, got " + codec::Describe(b["target"]));
            ok = false;
            continue;
        }
        std::string targetPath = b.value("target", std::string());
        SceneObject* object = ctx.ResolveObject(targetPath);
        if (!object) {
            PathScope s2(ctx, "target");
            ctx.Error("no object at path \"" + targetPath + "\" in this tree");
            ok = false;
            continue;
        }
        EventList::Binding binding;
        std::string methodName = b["method"].get<std::string>();
        if (b.contains("component")) {
            std::string typeName = b["component"].is_string() ? b["component"].get<std::string>() : "";
            const TypeInfo* type = TypeRegistry::Find(typeName);
            Component* c =
                type ? codec::FindComponent(*object, typeName, type, [](Component*) { return false; })
                     : nullptr;
            if (!c) {
                PathScope s2(ctx, "component");
                ctx.Error("object \"" + targetPath + "\" has no " + typeName + " component");
                ok = false;
                continue;
            }
            binding.target = Ref<Object>(c);
            // The type of the component found, which may be a subclass of the one named, so
            // methods of the subclass can be bound too.
            binding.type = TypeRegistry::Of(*c);
        } else {
            binding.target = Ref<Object>(object);
            binding.type = TypeRegistry::Find(typeid(SceneObject));
        }
        const MethodInfo* m = binding.type ? binding.type->FindMethod(methodName) : nullptr;
        if (!m) {
            PathScope s2(ctx, "method");
            ctx.Error((binding.type ? binding.type->name : std::string("object")) + " has no method \"" +
                      methodName + "\"");
            ok = false;
            continue;
        }
        // The method is found on this type or a base; Self() of the most derived type gives
        // the right subobject for single inheritance.
        binding.method = m;
        if (b.contains("arg")) {
            PathScope s2(ctx, "arg");
            const Json& a = b["arg"];
            binding.hasArg = true;
            switch (m->arg) {
                case MethodInfo::Arg::None:
                    binding.hasArg = false;
                    break;
                case MethodInfo::Arg::Bool: {
                    bool x = false;
                    ok &= Codec<bool>::Read(a, x, ctx);
                    binding.arg = x;
                    break;
                }
                case MethodInfo::Arg::Int: {
                    int x = 0;
                    ok &= Codec<int>::Read(a, x, ctx);
                    binding.arg = x;
                    break;
                }
                case MethodInfo::Arg::Float: {
                    float x = 0;
                    ok &= Codec<float>::Read(a, x, ctx);
                    binding.arg = x;
                    break;
                }
                case MethodInfo::Arg::String: {
                    std::string x;
                    ok &= Codec<std::string>::Read(a, x, ctx);
                    binding.arg = x;
                    break;
                }
                case MethodInfo::Arg::Object: {
                    // rfind with position 0 tests only the start of the string. Text beginning
                    // with data/ is an asset path; other values are references to an object or
                    // component in the tree.
                    if (a.is_string() && a.get<std::string>().rfind("data/", 0) == 0) {
                        binding.arg = ctx.LoadAsset(a.get<std::string>(), nullptr);
                    } else {
                        std::string typeName;
                        SceneObject* o = codec::ReadObjectRef(a, ctx, &typeName);
                        Object* target = o;
                        if (o && !typeName.empty())
                            target = codec::FindComponent(*o, typeName, TypeRegistry::Find(typeName),
                                                          [](Component*) { return false; });
                        binding.arg = target;
                        ok &= target != nullptr;
                    }
                    break;
                }
            }
        }
        list.AddBinding(std::move(binding));
    }
    out = std::move(list);
    return ok;
}

Json Codec<EventList>::Write(const EventList& v, const WriteContext& ctx) {
    Json out = Json::array();
    for (auto& b : v.Bindings()) {
        Json j = Json::object();
        Object* t = b.target.Get();
        // A binding whose target is gone is skipped when invoked; written without a target
        // it would read back bound to the root.
        if (!t) continue;
        // A component target needs two keys, the owner's path and the type. A target that is the
        // object itself gets no component key, which Read takes as a binding to SceneObject.
        if (auto* c = dynamic_cast<Component*>(t)) {
            j["target"] = ctx.PathOf(&c->Owner());
            j["component"] = b.type ? b.type->name : c->TypeName();
        } else if (auto* o = dynamic_cast<SceneObject*>(t)) {
            j["target"] = ctx.PathOf(o);
        }
        if (b.method) j["method"] = b.method->name;
        if (b.hasArg) {
            std::visit(
                [&](auto&& x) {
                    using X = std::decay_t<decltype(x)>;
                    // std::visit compiles this lambda for each alternative, and monostate has no
                    // JSON form, so if constexpr must keep it away from the assignment below.
                    if constexpr (std::is_same_v<X, std::monostate>) {
                    } else if constexpr (std::is_same_v<X, Object*>) {
                        if (auto* a = dynamic_cast<DataAsset*>(x)) j["arg"] = a->AssetPath();
                    } else {
                        j["arg"] = x;
                    }
                },
                b.arg);
        }
        out.push_back(j);
    }
    return out;
}

// The copy must act on the clone's objects, so targets and object arguments go through Remap. b is
// taken by value, which leaves from unchanged, and only bindings are carried over, not listeners.
void Codec<EventList>::Copy(const EventList& from, EventList& to, const CloneContext& ctx) {
    EventList list;
    for (auto b : from.Bindings()) {
        if (Object* t = b.target.Get()) b.target = Ref<Object>(ctx.Remap(t));
        if (auto* o = std::get_if<Object*>(&b.arg)) *o = ctx.Remap(*o);
        list.AddBinding(std::move(b));
    }
    to = std::move(list);
}

}  // namespace engine

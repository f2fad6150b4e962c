#pragma once

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Record.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

class Component;
class SceneObject;

// Codecs turn a field's C++ value into JSON and back, and copy it for clones.
// Read returns false after reporting the problem through the context.
namespace codec {
std::string Describe(const Json& v);  // short description of a JSON value for messages
bool ReadFloat(const Json& v, float& out, ReadContext& ctx);
bool ReadFloats(const Json& v, float* out, int n, ReadContext& ctx, const char* what);
// References: {"ref": "Path/To/Object", "component": "Type"} or a bare path string.
SceneObject* ReadObjectRef(const Json& v, ReadContext& ctx, std::string* componentType);
Component* FindComponent(SceneObject& object, const std::string& typeName, const TypeInfo* wanted,
                         bool (*isWanted)(Component*));
Json WriteObjectRef(const SceneObject* object, const std::string& componentType, const WriteContext& ctx);
std::string TypeNameOf(const Object& object);
// Reads one field; whatever a codec or setter throws becomes a problem at the field's place.
bool ReadField(const FieldInfo& field, void* self, const Json& v, ReadContext& ctx);
}  // namespace codec

template <>
struct Codec<bool> {
    static bool Read(const Json& v, bool& out, ReadContext& ctx) {
        if (v.is_boolean()) {
            out = v.get<bool>();
            return true;
        }
        if (v.is_number_integer()) {
            out = v.get<long long>() != 0;
            return true;
        }
        ctx.Error("expected true or false, got " + codec::Describe(v));
        return false;
    }
    static Json Write(bool v, const WriteContext&) { return v; }
    static void Copy(bool from, bool& to, const CloneContext&) { to = from; }
};

namespace codec {
// Whole numbers of a field's type: an integer, or a float without a fraction, inside [lo, hi].
// Anything else (a fraction, a value outside the type, not a number) is reported and refused,
// never cast: a cast of an out-of-range double is undefined, and a narrowing one wraps.
bool ReadSigned(const Json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out, ReadContext& ctx);
bool ReadUnsigned(const Json& v, std::uint64_t hi, std::uint64_t& out, ReadContext& ctx);
// A finite number that fits the field: a float field refuses what would overflow to infinity.
bool ReadFinite(const Json& v, double limit, double& out, ReadContext& ctx);
}  // namespace codec

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& v, T& out, ReadContext& ctx) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t x = 0;
            if (!codec::ReadSigned(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), x, ctx))
                return false;
            out = static_cast<T>(x);
        } else {
            std::uint64_t x = 0;
            if (!codec::ReadUnsigned(v, std::numeric_limits<T>::max(), x, ctx)) return false;
            out = static_cast<T>(x);
        }
        return true;
    }
    static Json Write(T v, const WriteContext&) { return v; }
    static void Copy(T from, T& to, const CloneContext&) { to = from; }
};

// Floats: finite numbers only (JSON has no NaN or infinity, and a save must never hold one).
template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& v, T& out, ReadContext& ctx) {
        double d = 0;
        if (!codec::ReadFinite(v, static_cast<double>(std::numeric_limits<T>::max()), d, ctx)) return false;
        out = static_cast<T>(d);
        return true;
    }
    static Json Write(T v, const WriteContext&) { return v; }
    static void Copy(T from, T& to, const CloneContext&) { to = from; }
};

template <>
struct Codec<std::string> {
    static bool Read(const Json& v, std::string& out, ReadContext& ctx) {
        if (v.is_string()) {
            out = v.get<std::string>();
            return true;
        }
        ctx.Error("expected a string, got " + codec::Describe(v));
        return false;
    }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Copy(const std::string& from, std::string& to, const CloneContext&) { to = from; }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(const Json& v, V& out, ReadContext& ctx) {
        float f[4];
        static const char* what[] = {"", "", "an array of 2 numbers", "an array of 3 numbers",
                                     "an array of 4 numbers"};
        if (!codec::ReadFloats(v, f, N, ctx, what[N])) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static Json Write(const V& v, const WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(const V& from, V& to, const CloneContext&) { to = from; }
};

// Whole-number vectors (an integer range [min, max]): each element read as an int field is.
template <int N>
struct Codec<glm::vec<N, int, glm::defaultp>> {
    using V = glm::vec<N, int, glm::defaultp>;
    static bool Read(const Json& v, V& out, ReadContext& ctx) {
        if (!v.is_array() || v.size() != static_cast<size_t>(N)) {
            ctx.Error("expected an array of " + std::to_string(N) + " whole numbers, got " +
                      codec::Describe(v));
            return false;
        }
        V read = out;
        for (int i = 0; i < N; ++i) {
            PathScope scope(ctx, static_cast<size_t>(i));
            std::int64_t x = 0;
            if (!codec::ReadSigned(v[static_cast<size_t>(i)], std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max(), x, ctx))
                return false;
            read[i] = static_cast<int>(x);
        }
        out = read;
        return true;
    }
    static Json Write(const V& v, const WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(const V& from, V& to, const CloneContext&) { to = from; }
};

// Rotations: Euler degrees [x, y, z], or a quaternion {"x","y","z","w"}.
template <>
struct Codec<glm::quat> {
    static bool Read(const Json& v, glm::quat& out, ReadContext& ctx);
    static Json Write(const glm::quat& v, const WriteContext&);
    static void Copy(const glm::quat& from, glm::quat& to, const CloneContext&) { to = from; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, "#RRGGBB" / "#RRGGBBAA", or the name of a
// colour in the project's palette ("brick").
template <>
struct Codec<Color> {
    static bool Read(const Json& v, Color& out, ReadContext& ctx);
    static Json Write(const Color& v, const WriteContext&);
    static void Copy(const Color& from, Color& to, const CloneContext&) { to = from; }
};

// Layer masks: a list of layer names, or the bits as a number.
template <>
struct Codec<LayerMask> {
    static bool Read(const Json& v, LayerMask& out, ReadContext& ctx);
    static Json Write(const LayerMask& v, const WriteContext&);
    static void Copy(const LayerMask& from, LayerMask& to, const CloneContext&) { to = from; }
};

namespace codec {
// An enum value: a registered member's name or number. A number that names no member is
// refused; with `flags`, any combination of the members' bits is taken instead.
bool ReadEnum(const Json& v, std::type_index type, long long& out, ReadContext& ctx, bool flags = false);
Json WriteEnum(std::type_index type, long long value);
bool ReadRecord(const Json& v, std::type_index type, void* record, ReadContext& ctx);
Json WriteRecord(std::type_index type, const void* record, const WriteContext& ctx);
void CopyRecord(std::type_index type, const void* from, void* to, const CloneContext& ctx);
Object* ReadAssetPath(const Json& v, const TypeInfo* expected, ReadContext& ctx);
// A colour by name from the project's palette (ProjectSettings::palette, see Palette).
bool ReadPaletteColor(const std::string& colorName, Color& out, ReadContext& ctx);
}  // namespace codec

// Enums: the registered name, or the number of a member.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& v, E& out, ReadContext& ctx) {
        long long value = 0;
        if (!codec::ReadEnum(v, typeid(E), value, ctx)) return false;
        using U = std::underlying_type_t<E>;
        // An enum without registered names still only takes what its type can hold.
        if constexpr (std::is_signed_v<U>) {
            if (value < static_cast<long long>(std::numeric_limits<U>::min()) ||
                value > static_cast<long long>(std::numeric_limits<U>::max())) {
                ctx.Error("enum value " + std::to_string(value) + " is out of range");
                return false;
            }
        } else if (value < 0 || static_cast<unsigned long long>(value) > std::numeric_limits<U>::max()) {
            ctx.Error("enum value " + std::to_string(value) + " is out of range");
            return false;
        }
        out = static_cast<E>(value);
        return true;
    }
    static Json Write(E v, const WriteContext&) {
        return codec::WriteEnum(typeid(E), static_cast<long long>(v));
    }
    static void Copy(E from, E& to, const CloneContext&) { to = from; }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const Json& v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) {
            ctx.Error("expected a list, got " + codec::Describe(v));
            return false;
        }
        std::vector<T> items(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, i);
            ok &= Codec<T>::Read(v[i], items[i], ctx);
        }
        out = std::move(items);
        return ok;
    }
    static Json Write(const std::vector<T>& v, const WriteContext& ctx) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(Codec<T>::Write(item, ctx));
        return a;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneContext& ctx) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) Codec<T>::Copy(from[i], to[i], ctx);
    }
};

// Data assets by pointer: the content path ("data/items/lamp"). They live for the process.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static bool Read(const Json& v, T*& out, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        Object* o = codec::ReadAssetPath(v, TypeRegistry::Find(typeid(T)), ctx);
        if (!o) return false;
        T* t = dynamic_cast<T*>(o);
        if (!t) {
            ctx.Error("asset " + v.dump() + " is a " + codec::TypeNameOf(*o) + ", not the expected type");
            return false;
        }
        out = t;
        return true;
    }
    static Json Write(T* v, const WriteContext&) { return v ? Json(v->AssetPath()) : Json(nullptr); }
    static void Copy(T* from, T*& to, const CloneContext&) { to = from; }
};
// (A type whose content may also be written in place, such as Material, gives its pointer a
// codec of its own beside the class.)

// Templates by content path.
template <>
struct Codec<const Template*> {
    static bool Read(const Json& v, const Template*& out, ReadContext& ctx);
    static Json Write(const Template* v, const WriteContext&);
    static void Copy(const Template* from, const Template*& to, const CloneContext&) { to = from; }
};

// References to scene objects, components or data assets.
template <class T>
struct Codec<Ref<T>> {
    static bool IsWanted(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return dynamic_cast<T*>(c) != nullptr;
        else
            return false;
    }
    static bool Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
        if (v.is_null()) {
            out = Ref<T>();
            return true;
        }
        if constexpr (std::is_base_of_v<DataAsset, T>) {
            T* asset = nullptr;
            if (!Codec<T*>::Read(v, asset, ctx)) return false;
            out = Ref<T>(asset);
            return true;
        } else if constexpr (std::is_base_of_v<SceneObject, T>) {
            SceneObject* o = codec::ReadObjectRef(v, ctx, nullptr);
            if (!o) return false;
            out = Ref<T>(static_cast<T*>(o));
            return true;
        } else {
            static_assert(std::is_base_of_v<Component, T>,
                          "Ref fields point at objects, components or assets");
            std::string typeName;
            SceneObject* o = codec::ReadObjectRef(v, ctx, &typeName);
            if (!o) return false;
            Component* c = codec::FindComponent(*o, typeName, TypeRegistry::Find(typeid(T)), &IsWanted);
            T* t = c ? dynamic_cast<T*>(c) : nullptr;
            if (!t) {
                ctx.Error("object \"" + v.dump() + "\" has no " +
                          (typeName.empty() ? std::string("matching") : typeName) + " component");
                return false;
            }
            out = Ref<T>(t);
            return true;
        }
    }
    static Json Write(const Ref<T>& v, const WriteContext& ctx) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_base_of_v<DataAsset, T>) {
            return Codec<T*>::Write(t, ctx);
        } else if constexpr (std::is_base_of_v<SceneObject, T>) {
            return codec::WriteObjectRef(t, "", ctx);
        } else {
            return codec::WriteObjectRef(&t->Owner(), codec::TypeNameOf(*t), ctx);
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneContext& ctx) {
        T* t = from.Get();
        to = Ref<T>(t ? static_cast<T*>(ctx.Remap(t)) : nullptr);
    }
};

// Plain records registered with RUBBLE_RECORD: an object of their fields.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                                 std::is_default_constructible_v<T> &&
                                 std::is_same_v<decltype(T::kIsRecord), const bool>>> {
    static bool Read(const Json& v, T& out, ReadContext& ctx) {
        return codec::ReadRecord(v, typeid(T), &out, ctx);
    }
    static Json Write(const T& v, const WriteContext& ctx) { return codec::WriteRecord(typeid(T), &v, ctx); }
    static void Copy(const T& from, T& to, const CloneContext& ctx) {
        codec::CopyRecord(typeid(T), &from, &to, ctx);
    }
};

}  // namespace engine

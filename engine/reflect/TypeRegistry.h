/*
 * Describes C++ classes at run time, so their fields can be read, written and copied and their
 * methods called by name. Register adds a TypeInfo to the registry, then hands a TypeBuilder to
 * the binder, which fills in fields and methods. The builder hides each member pointer in a lambda
 * that takes a void pointer, which gives all classes the same callbacks. Codec does the work for a
 * field's type, and Convert fits a loose argument to a method's parameter. RUBBLE_TYPE ties this
 * to a class by defining its RegisterType.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/CodecFwd.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/MethodArg.h"

namespace engine {

// The void pointers must point to the class that registered the field, which may be a base part of
// the object, because the callbacks cast them straight back to that class.
struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of `self` (the owning class's subobject).
    std::function<bool(void* self, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* self, const WriteContext& ctx)> write;
    std::function<void(const void* from, void* to, const CloneContext& ctx)> copy;
};

struct MethodInfo {
    enum class Arg { None, Bool, Int, Float, String, Object };
    std::string name;
    // Tells a caller which kind of argument suits the method; invoke still accepts the other kinds
    // and converts them where it can.
    Arg arg = Arg::None;
    std::function<void(void* self, const MethodArg& arg)> invoke;
};

struct EnumInfo {
    std::string name;
    // Values are widened to long long so that one table type serves every enum.
    std::vector<std::pair<std::string, long long>> values;
    bool ValueOf(const std::string& valueName, long long& out) const;
    const std::string* NameOf(long long value) const;
};

// One registered class: a component, a data asset, a scene-object-like engine class,
// or a plain record nested in one of those.
class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    // Staying at void means there is no base, which ends the climb in Base().
    std::type_index baseType = typeid(void);
    bool isRecord = false;
    std::function<std::unique_ptr<Object>()> factory;  // null for records and abstract classes
    // A static_cast to the registered class, which shifts the pointer when the Object part does
    // not sit at the start of the class. When it is null, Self returns the object pointer
    // unchanged.
    void* (*fromObject)(Object*) = nullptr;            // downcast for Object-derived classes
    std::vector<FieldInfo> fields;                     // this class's own, in registration order
    std::vector<MethodInfo> methods;

    const TypeInfo* Base() const;
    bool IsA(const TypeInfo* other) const;
    // Own fields and inherited ones, base classes first.
    const FieldInfo* FindField(const std::string& fieldName) const;
    const MethodInfo* FindMethod(const std::string& methodName) const;
    // Visits (type, field) pairs, base classes first.
    void ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const;
    // The field's owning subobject inside an object of this type or a derived one.
    void* Self(Object* object) const { return fromObject ? fromObject(object) : object; }
};

class TypeRegistry {
public:
    // Registers classes that declare RegisterType() (tests use it for their own classes).
    template <class... Ts>
    static void RegisterTypes() {
        (Ts::RegisterType(), ...);
    }

    static TypeInfo* Find(const std::string& name);
    static TypeInfo* Find(std::type_index type);
    static const TypeInfo* Of(const Object& object);  // the most derived registered type
    static const EnumInfo* FindEnum(std::type_index type);
    static std::vector<const TypeInfo*> All();  // registration order

    template <class T, class Base, class Binder>
    static bool Register(const char* name, Binder binder);
    template <class E>
    static bool RegisterEnum(const char* name, std::initializer_list<std::pair<const char*, E>> values);

    // The reference is to the stored entry, so members can still be added to it after the call.
    static TypeInfo& Add(TypeInfo info);
    static void AddEnum(std::type_index type, EnumInfo info);
};

// Fills the stored TypeInfo through a reference, so what it adds is in the registry at once.
// Field, Property and Method return the builder, which lets calls be chained.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const Json& v, ReadContext& ctx) {
            // Makes ctx the active context while the codec runs, so code further down can report a
            // problem without being handed ctx.
            ReadContext::Activation active(ctx);
            return Codec<M>::Read(v, static_cast<C*>(self)->*member, ctx);
        };
        f.write = [member](const void* self, const WriteContext& ctx) {
            return Codec<M>::Write(static_cast<const C*>(self)->*member, ctx);
        };
        f.copy = [member](const void* from, void* to, const CloneContext& ctx) {
            Codec<M>::Copy(static_cast<const C*>(from)->*member, static_cast<C*>(to)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A property read and written through accessors (writes with effects live in the setter).
    template <class V>
    TypeBuilder& Property(const char* name, V (C::*getter)() const, void (C::*setter)(V)) {
        // V may be a const reference here; decaying it gives PropertyImpl a plain value type that
        // it can hold and change.
        return PropertyImpl<std::decay_t<V>>(name, getter, setter);
    }
    template <class V>
    TypeBuilder& Property(const char* name, V (C::*getter)() const, void (C::*setter)(const V&)) {
        return PropertyImpl<std::decay_t<V>>(name, getter, setter);
    }

    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        // The method takes nothing, so whatever argument invoke receives is ignored.
        MethodInfo m{name, MethodInfo::Arg::None,
                     [fn](void* self, const MethodArg&) { (static_cast<C*>(self)->*fn)(); }};
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class A>
    TypeBuilder& Method(const char* name, void (C::*fn)(A)) {
        using D = std::decay_t<A>;
        MethodInfo m;
        m.name = name;
        // D has no reference or const, so both the kind and the conversion are chosen for the
        // plain type.
        m.arg = ArgKind<D>();
        m.invoke = [fn](void* self, const MethodArg& arg) { (static_cast<C*>(self)->*fn)(Convert<D>(arg)); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class A>
    TypeBuilder& Method(const char* name, void (C::*fn)(const A&)) {
        MethodInfo m;
        m.name = name;
        m.arg = ArgKind<A>();
        m.invoke = [fn](void* self, const MethodArg& arg) { (static_cast<C*>(self)->*fn)(Convert<A>(arg)); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

private:
    template <class V, class G, class S>
    TypeBuilder& PropertyImpl(const char* name, G getter, S setter) {
        FieldInfo f;
        f.name = name;
        f.read = [getter, setter](void* self, const Json& v, ReadContext& ctx) {
            // Active while the setter runs too: its checks report at this field.
            ReadContext::Activation active(ctx);
            // Starts from the current value, so V needs no default constructor and the codec has a
            // real value to read into. A failed read returns before the setter, so none of the
            // setter's effects happen.
            V value = (static_cast<C*>(self)->*getter)();
            if (!Codec<V>::Read(v, value, ctx)) return false;
            (static_cast<C*>(self)->*setter)(value);
            return true;
        };
        f.write = [getter](const void* self, const WriteContext& ctx) {
            return Codec<V>::Write((static_cast<const C*>(self)->*getter)(), ctx);
        };
        f.copy = [getter, setter](const void* from, void* to, const CloneContext& ctx) {
            V value = (static_cast<const C*>(from)->*getter)();
            // Starts from the target's own value, lets the codec copy onto it, then stores the
            // result through the setter so that its effects happen on the copy too.
            V out = (static_cast<C*>(to)->*getter)();
            Codec<V>::Copy(value, out, ctx);
            (static_cast<C*>(to)->*setter)(out);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The order of the tests matters: bool is also an integral type, so it has to be matched
    // before Int. Pointers and Ref types match none of the named kinds and end up as Object.
    template <class A>
    static constexpr MethodInfo::Arg ArgKind() {
        if constexpr (std::is_same_v<A, bool>)
            return MethodInfo::Arg::Bool;
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
            return MethodInfo::Arg::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return MethodInfo::Arg::Float;
        else if constexpr (std::is_same_v<A, std::string>)
            return MethodInfo::Arg::String;
        else
            return MethodInfo::Arg::Object;
    }
    // Turns the value held in arg into the parameter type, trying the exact kind before a related
    // one. A kind that does not fit gives false, zero, an empty string or null instead of an
    // error. For example, an int 3 passed to a bool parameter becomes true, but a string passed to
    // it becomes false.
    template <class A>
    static A Convert(const MethodArg& arg) {
        if constexpr (std::is_same_v<A, bool>) {
            if (auto* b = std::get_if<bool>(&arg)) return *b;
            if (auto* i = std::get_if<int>(&arg)) return *i != 0;
            return false;
        } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
            if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
            // Going through int cuts the fraction toward zero: 2.9 becomes 2 and -1.5 becomes -1.
            if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(static_cast<int>(*f));
            return A{};
        } else if constexpr (std::is_floating_point_v<A>) {
            if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
            if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
            return A{};
        } else if constexpr (std::is_same_v<A, std::string>) {
            if (auto* s = std::get_if<std::string>(&arg)) return *s;
            return {};
        } else if constexpr (std::is_pointer_v<A>) {
            // An object of another class becomes null here, so a method that takes a pointer can
            // be called with null.
            if (auto* o = std::get_if<Object*>(&arg)) return dynamic_cast<A>(*o);
            return nullptr;
        } else {
            // Ref<T>
            using Target = std::remove_pointer_t<decltype(std::declval<A>().Get())>;
            // Target is read off what Get() returns, so the object is checked against the class
            // the reference points to; a mismatch builds the reference from null.
            if (auto* o = std::get_if<Object*>(&arg)) return A(dynamic_cast<Target*>(*o));
            return A{};
        }
    }

    TypeInfo& info_;
};

template <class T, class Base, class Binder>
bool TypeRegistry::Register(const char* name, Binder binder) {
    if (Find(std::type_index(typeid(T)))) return false;  // a room registers once; later calls are no-ops
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    if constexpr (!std::is_void_v<Base>) info.baseType = typeid(Base);
    // Only classes derived from Object need a downcast and can have a factory. Anything else is a
    // record, reached directly through a pointer to itself.
    if constexpr (std::is_base_of_v<Object, T>) {
        info.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
        // An abstract class, or one without a public default constructor, keeps an empty factory,
        // so test it before calling.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            if constexpr (std::is_base_of_v<Component, T>)
                info.factory = [] { return std::unique_ptr<Object>(Component::Make<T>()); };
            else
                info.factory = [] { return std::unique_ptr<Object>(new T()); };
        }
    } else {
        info.isRecord = true;
    }
    // Added before its members are bound: the builder must fill the stored copy, since the local
    // info has been moved away. It also means the type can already be found while its binder runs.
    TypeInfo& stored = Add(std::move(info));
    TypeBuilder<T> builder(stored);
    binder(builder);
    return true;
}

// A repeated call is not turned away as in Register: AddEnum puts the new table in place of the
// old one.
template <class E>
bool TypeRegistry::RegisterEnum(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info;
    info.name = name;
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<long long>(v));
    AddEnum(typeid(E), std::move(info));
    return true;
}

}  // namespace engine

// Two steps are needed because ## pastes its operands before they are expanded. Through
// RUBBLE_CAT, __LINE__ becomes a number first, giving a name such as rubble_bind_40; pasted
// directly, every use would get the same name.
#define RUBBLE_CAT_(a, b) a##b
#define RUBBLE_CAT(a, b) RUBBLE_CAT_(a, b)
// Declares the binder first so that RegisterType can take its address, then ends on the binder's
// signature, so the braces written after the macro become its body. The parameter name type is
// what those bodies use.
#define RUBBLE_TYPE_IMPL(Class, Name, Base, Id)                   \
    static void Id(::engine::TypeBuilder<Class>& type);           \
    void Class::RegisterType() {                                  \
        ::engine::TypeRegistry::Register<Class, Base>(Name, &Id); \
    }                                                             \
    static void Id([[maybe_unused]] ::engine::TypeBuilder<Class>& type)

// Defines a class's registration beside its definition (in its .cpp). The class declares
// `static void RegisterType();` and its room's Register...Types() function calls it:
//   RUBBLE_TYPE(Spinner, "Spinner", engine::Component) { type.Field("speed", &Spinner::speed); }
#define RUBBLE_TYPE(Class, Name, Base) RUBBLE_TYPE_IMPL(Class, Name, Base, RUBBLE_CAT(rubble_bind_, __LINE__))
// A plain record (no base, marked with RUBBLE_RECORD_MARK): nested in another type's fields,
// read field by field.
#define RUBBLE_RECORD(Class, Name) RUBBLE_TYPE_IMPL(Class, Name, void, RUBBLE_CAT(rubble_bind_, __LINE__))
// An enum with its names, inside a registration (usually the owning class's):
//   RUBBLE_ENUM(Item::Type, "Item.Type", {{"Money", Item::Type::Money}, ...});
#define RUBBLE_ENUM(Enum, Name, ...)            \
    ::engine::TypeRegistry::RegisterEnum<Enum>( \
        Name, std::initializer_list<std::pair<const char*, Enum>> __VA_ARGS__)

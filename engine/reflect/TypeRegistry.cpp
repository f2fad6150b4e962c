/*
 * Keeps registered types and enums in one shared Registry and answers lookups by name or by C++
 * type. Add puts a TypeInfo in a deque and points both maps at that entry, so pointers handed out
 * stay good as later types arrive. A base class is kept as a type_index and looked up whenever a
 * query climbs the chain, so it may be registered after its subclasses. Lookups that find nothing
 * return null or false.
 */
#include "engine/reflect/TypeRegistry.h"

#include <deque>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct Registry {
    std::deque<TypeInfo> types;  // stable addresses, registration order
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo> enums;
};
Registry& R() {
    static Registry r;
    return r;
}

std::string RegisteredName(const Component& c) {
    const TypeInfo* t = TypeRegistry::Of(c);
    return t ? t->name : std::string();
}
}  // namespace

// A failed lookup leaves out untouched.
bool EnumInfo::ValueOf(const std::string& valueName, long long& out) const {
    for (auto& [n, v] : values) {
        if (n == valueName) {
            out = v;
            return true;
        }
    }
    return false;
}

// When two names share a value, the one listed first is returned.
const std::string* EnumInfo::NameOf(long long value) const {
    for (auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

const TypeInfo* TypeInfo::Base() const {
    if (baseType == typeid(void)) return nullptr;
    return TypeRegistry::Find(baseType);
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == other) return true;
    return false;
}

// Starts at this class and climbs, so a field here hides one of the same name in a base.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->methods)
            if (m.name == methodName) return &m;
    return nullptr;
}

// Passes the owning class with each field, because the field's callbacks cast their void pointer
// to that class; that type's Self gives the right pointer.
void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const {
    if (const TypeInfo* b = Base()) b->ForEachField(fn);
    for (auto& f : fields) fn(*this, f);
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    Registry& r = R();
    // Register turns away a C++ type it already knows, so from there this catches two types under
    // one name; the later one takes over the name.
    if (r.byName.count(info.name)) {
        Log::Error("Type \"", info.name, "\" registered twice");
    }
    r.types.push_back(std::move(info));
    TypeInfo& stored = r.types.back();
    r.byName[stored.name] = &stored;
    r.byType[stored.type] = &stored;
    static bool namerInstalled = [] {
        Component::SetTypeNamer(&RegisteredName);
        return true;
    }();
    (void)namerInstalled;
    return stored;
}

void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { R().enums[type] = std::move(info); }

TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& m = R().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = R().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

// Matches the object's exact class: an unregistered subclass gives null even when its base is
// registered.
const TypeInfo* TypeRegistry::Of(const Object& object) { return Find(std::type_index(typeid(object))); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
    auto& m = R().enums;
    auto it = m.find(type);
    return it == m.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : R().types) out.push_back(&t);
    return out;
}

}  // namespace engine

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/reflect/Context.h"
#include "engine/reflect/TypeRegistry.h"

namespace rendertest {

// Reads fields into a live object through the class registry, as content loading does,
// without the asset database (references resolve to nothing).
class FieldReader : public engine::ReadContext {
public:
    engine::SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* LoadAsset(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    const engine::Template* LoadTemplate(const std::string&) override { return nullptr; }

    // True when every key names a registered field (own or inherited) that read cleanly.
    bool Read(engine::Object& object, const nlohmann::json& fields) {
        const engine::TypeInfo* type = engine::TypeRegistry::Of(object);
        if (!type) return false;
        bool ok = true;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            bool found = false;
            type->ForEachField([&](const engine::TypeInfo& owner, const engine::FieldInfo& f) {
                if (found || f.name != it.key()) return;
                found = true;
                engine::PathScope scope(*this, it.key());
                ok &= f.read(owner.Self(&object), it.value(), *this);
            });
            ok &= found;
        }
        return ok && ErrorCount() == 0;
    }
};

}  // namespace rendertest

/*
 * Finds vehicles by a linear search for the exact name and registers the list as a content field.
 */
#include "game/core/VehicleCategory.h"

#include "engine/reflect/Codec.h"

namespace game {

VehicleData* VehicleCategory::Item(const std::string& name) const {
    // Null entries in the list are skipped.
    for (VehicleData* v : vehicles)
        if (v && v->name == name) return v;
    return nullptr;
}

RUBBLE_TYPE(VehicleCategory, "VehicleCategory", engine::DataAsset) {
    type.Field("vehicles", &VehicleCategory::vehicles);
}

}  // namespace game

/*
 * Registers the tuning fields with the reflection layer; each quoted name is separate from its
 * member, so renaming the member alone leaves the registered name as it was.
 */
#include "game/core/GlobalData.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"

namespace game {

RUBBLE_TYPE(GlobalData, "GlobalData", engine::DataAsset) {
    type.Field("buildingLayerMask", &GlobalData::buildingLayerMask);
    type.Field("buildingFragScaleRange", &GlobalData::buildingFragScaleRange);
    type.Field("progressLerp", &GlobalData::progressLerp);
    type.Field("minMoneyPerCoin", &GlobalData::minMoneyPerCoin);
    type.Field("resourceCountMul", &GlobalData::resourceCountMul);
    type.Field("matDebris", &GlobalData::matDebris);
}

}  // namespace game

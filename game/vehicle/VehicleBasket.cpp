/*
 * Keeps a count of reserved slots and turns slot numbers into positions inside the current level's
 * box. A resource first takes a number through RegisterPos, which already raises the amount, and
 * is parented and placed later by Add. So the amount can be ahead of the number of children while
 * resources are on their way. Capacity, slot positions and the parent object all depend on the
 * level, and SetLevel has to renew them together.
 */
#include "game/vehicle/VehicleBasket.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "game/base/Base.h"
#include "game/base/BaseSell.h"
#include "game/core/GameManager.h"
#include "game/fx/FXMoveTo.h"
#include "game/util/ColliderUtils.h"
#include "game/world/Resource.h"

namespace game {

namespace {

// The ceiling of a count measured in floats: 1.2 x 40 slots is 48.000002 in floats, and a
// cart of 48 must not read 49 (nor 2.8 / 0.4 give 8 rows). A share of a slot this small is
// rounding, never a real part slot.
int CeilCount(float value) {
    // The slack is 0.0001 up to a value of 100 and a millionth of the value above that, because
    // float rounding errors grow with the number.
    return static_cast<int>(std::ceil(value - std::max(1e-4f, std::fabs(value) * 1e-6f)));
}

}  // namespace

engine::BoxCollider* VehicleBasket::CurCollider() const {
    return level >= 0 && level < static_cast<int>(levelInfos.size()) ? levelInfos[level].brickArea.Get()
                                                                     : nullptr;
}

engine::Transform* VehicleBasket::CurArea() const {
    engine::BoxCollider* box = CurCollider();
    return box ? &box->GetTransform() : nullptr;
}

int VehicleBasket::AmountX() const {
    engine::BoxCollider* box = CurCollider();
    return box ? CeilCount(box->Size().x / SPACING.x) : 0;
}

int VehicleBasket::AmountZ() const {
    engine::BoxCollider* box = CurCollider();
    return box ? CeilCount(box->Size().z / SPACING.z) : 0;
}

int VehicleBasket::Capacity() const {
    const int layers =
        level >= 0 && level < static_cast<int>(levelInfos.size()) ? levelInfos[level].layer : 0;
    return CeilCount(capacityMul * static_cast<float>(AmountX() * AmountZ() * layers));
}

float VehicleBasket::CapacityPercent() const {
    const int capacity = Capacity();
    // Avoids dividing by zero: a cart without room reads as full once anything is counted in it.
    // The clamp below is needed because RegisterPos does not check the capacity.
    if (capacity <= 0) return amount > 0 ? 1.0f : 0.0f;
    return std::clamp(static_cast<float>(amount) / static_cast<float>(capacity), 0.0f, 1.0f);
}

void VehicleBasket::OnCreate() {
    ComputeStartPos();
}

// Slot 0 is centred half a slot in from the box's lowest corner: a 2.8-unit side centred on 0
// starts at -1.4 + 0.2 = -1.2. The result holds for the current level only.
void VehicleBasket::ComputeStartPos() {
    engine::BoxCollider* box = CurCollider();
    if (!box) return;
    startPos = box->Center() - box->Size() * 0.5f + SPACING * 0.5f;
}

int VehicleBasket::RegisterPos() {
    return amount++;
}

// Slots fill along z first, then x, then upwards. With 7 x 5 slots, index 43 is layer 1 with 8
// left over, so row 1 and column 3: an offset of (0.4, 0.4, 1.2) from slot 0. An index past the
// capacity simply lands in a higher layer.
engine::Vec3 VehicleBasket::GetPosByIndex(int index, bool worldPos) const {
    const int perLayer = AmountX() * AmountZ();
    const int amountZ = AmountZ();
    engine::Vec3 local = startPos;
    if (perLayer > 0 && amountZ > 0) {
        const int layer = index / perLayer;
        const int r = index - layer * perLayer;
        const int row = r / amountZ;
        const int column = r - row * amountZ;
        local += engine::Vec3(row * SPACING.x, layer * SPACING.y, column * SPACING.z);
    }
    if (!worldPos) return local;
    engine::Transform* area = CurArea();
    return area ? area->TransformPoint(local) : local;
}

void VehicleBasket::Add(engine::SceneObject* brick) {
    engine::Transform* area = CurArea();
    if (!brick || !area) return;
    // A kinematic body and a trigger collider keep the stacked resource from falling or pushing
    // other bodies.
    if (auto* body = brick->GetComponent<engine::RigidBody>()) body->SetIsKinematic(true);
    if (auto* collider = brick->GetComponent<engine::Collider>()) collider->SetIsTrigger(true);
    brick->transform.SetParent(area);
    const Resource* resource = brick->GetComponent<Resource>();
    // The parent must be set first, as this position is local to the brick area. The amount stays
    // as it is here, since the slot was counted when it was reserved.
    brick->transform.SetLocalPosition(GetPosByIndex(resource ? resource->BasketIndex() : 0, false));
    brick->transform.SetLocalScale(engine::Vec3(1));
}

void VehicleBasket::Sell(int count) {
    engine::Transform* area = CurArea();
    if (!area || area->ChildCount() == 0 || count <= 0) return;
    GameManager* game = GameManager::instance.Get();
    Base* base = Base::instance.Get();
    BaseSell* sell = base ? base->sellArea.Get() : nullptr;
    engine::BoxCollider* dropBox = sell ? sell->areaBrick.Get() : nullptr;
    // From the top of the stack: the most recently stacked first.
    for (int i = area->ChildCount() - 1, walked = 0; i >= 0 && walked < count; --i, ++walked) {
        engine::SceneObject& child = area->GetChild(i)->Owner();
        amount--;
        if (!child.GetComponent<Resource>()) continue;
        child.transform.SetParent(game ? game->FxArea() : nullptr, true);
        if (FXMoveTo* move = child.GetComponent<FXMoveTo>()) {
            move->target = nullptr;
            // Without a sell area the target is the resource's own present position.
            move->targetPos = dropBox ? ColliderUtils::RandomPoint(*dropBox) : child.transform.Position();
            move->enableScaleCurve = false;
            move->SetEnabled(true);
        }
    }
}

void VehicleBasket::SetLevel(int value) {
    if (value == level) return;
    if (value < 0 || value >= static_cast<int>(levelInfos.size())) return;  // no such cart
    // Must be read before the level changes, because CurArea() looks up the old level's box.
    engine::Transform* from = CurArea();
    engine::BoxCollider* toBox = levelInfos[value].brickArea.Get();
    engine::Transform* to = toBox ? &toBox->GetTransform() : nullptr;
    // If both levels share one box, moving its children would never empty it and the loop would
    // not end; hence the from != to test.
    if (from && to && from != to)
        while (from->ChildCount() > 0) from->GetChild(0)->SetParent(to, true);
    for (LevelInfo& info : levelInfos)
        if (engine::SceneObject* a = info.area.Get(); a && a->ActiveSelf()) a->SetActive(false);
    if (engine::SceneObject* a = levelInfos[value].area.Get()) a->SetActive(true);
    level = value;
    // GetPosByIndex uses both the level and the start position, so both must be new before the
    // resources are laid out. They are numbered afresh by child order, which closes gaps in the
    // stack.
    ComputeStartPos();
    if (to)
        for (int i = 0; i < to->ChildCount(); ++i) to->GetChild(i)->SetLocalPosition(GetPosByIndex(i, false));
}

RUBBLE_RECORD(VehicleBasket::LevelInfo, "VehicleBasket.LevelInfo") {
    type.Field("area", &VehicleBasket::LevelInfo::area);
    type.Field("brickArea", &VehicleBasket::LevelInfo::brickArea);
    type.Field("layer", &VehicleBasket::LevelInfo::layer);
}

RUBBLE_TYPE(VehicleBasket, "VehicleBasket", engine::Component) {
    type.Field("levelInfos", &VehicleBasket::levelInfos);
}

}  // namespace game

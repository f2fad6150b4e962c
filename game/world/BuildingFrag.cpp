#include "game/world/BuildingFrag.h"

#include <algorithm>

#include "engine/content/Spawn.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalData.h"
#include "game/core/QualityData.h"
#include "game/fx/SmokeGenerator.h"
#include "game/world/Building.h"
#include "game/world/DebrisData.h"

namespace game {

game::Building* BuildingFrag::Building() const {
    return building.Get();
}

void BuildingFrag::OnCreate() {
    originScale = GetTransform().LocalScale();
    // The nearest building above the fragment (the object itself is never one).
    engine::Transform* parent = GetTransform().Parent();
    building = parent ? parent->Owner().GetComponentInParent<game::Building>() : nullptr;
    if (game::Building* b = building.Get(); b && b->BuildingData()) {
        maxHP = b->BuildingData()->fragHp;
        // Starting at full hit points is not damage: a level loads without stress sounds. The
        // write still scales the fragment and breaks it when its kind has no hit points.
        hp = maxHP;
        SetHP(maxHP);
    }
}

void BuildingFrag::SetHP(int value) {
    game::Building* b = building.Get();
    if (value < hp && b) {
        // Hit: it leaves the building's merged mesh to shrink and fall on its own.
        if (engine::StaticBatch* merged = b->Batch()) merged->Release(Owner());
        b->PlayStressAudio(GetTransform().Position());
    }
    hp = value;
    if (b && b->scaleFragOnDamage) {
        const GlobalData* global = DataManager::GlobalData();
        const engine::Vec2 range = global ? global->buildingFragScaleRange : engine::Vec2(1, 1);
        const float k =
            maxHP != 0 ? std::clamp(static_cast<float>(hp) / static_cast<float>(maxHP), 0.0f, 1.0f) : 0.0f;
        GetTransform().SetLocalScale(originScale * (range.x + (range.y - range.x) * k));
    }
    if (hp <= 0) Break();
}

void BuildingFrag::Break() {
    if (broken) return;  // a second hit in the same frame finds it already broken
    broken = true;
    game::Building* b = building.Get();
    const engine::Vec3 position = GetTransform().Position();
    if (b) {
        if (engine::StaticBatch* merged = b->Batch()) merged->Release(Owner());
        b->PlayBreakAudio(position);
        b->DropResource(this);
    }
    auto* body = GetComponent<engine::RigidBody>();
    if (!body) return;  // an incomplete template: it stays where it is
    body->SetIsKinematic(false);
    body->SetVelocity(engine::Random::OnUnitSphere() * engine::Random::Range(0.1f, 5.0f));

    const QualityData* quality = DataManager::QualityData();
    const auto level = quality ? quality->QualityLevel() : QualityData::QualityLevelType::Medium;
    engine::SceneObject& object = Owner();
    if (level == QualityData::QualityLevelType::High || level == QualityData::QualityLevelType::Ultra) {
        // Loose debris from now on, capped and faded by the debris area.
        object.SetLayer(engine::Layers::NameToLayer("Debris"));
        GameManager* game = GameManager::instance.Get();
        object.transform.SetParent(game ? game->DebrisArea() : nullptr, true);
        if (const GlobalData* global = DataManager::GlobalData(); global && global->matDebris)
            if (auto* renderer = object.GetComponent<engine::Renderer>())
                renderer->SetSharedMaterial(global->matDebris);
        if (b && b->debrisData && b->debrisData->debrisExplosionPrefab &&
            engine::Random::Value() <= b->debrisFxRate) {
            engine::Spawn(b->debrisData->debrisExplosionPrefab, position, engine::Quat(1, 0, 0, 0),
                          game ? game->FxArea() : nullptr);
        }
        engine::Destroy(this);
    } else {
        engine::Destroy(&object);
    }
    SmokeGenerator::Emit(position);
}

RUBBLE_TYPE(BuildingFrag, "BuildingFrag", engine::Component) {}

}  // namespace game

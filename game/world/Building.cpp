/*
 * Keeps the account of one building's fragments and answers their damage with sounds and loot. The
 * start count is fixed once and the child count falls as fragments leave, so destruction is the
 * difference between the two. Fragments call the sound and drop methods as they are hit and break,
 * while OnFrame runs down the timers that limit the sounds.
 */
#include "game/world/Building.h"

#include <cmath>
#include <limits>

#include "engine/content/Spawn.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Codec.h"
#include "engine/render/StaticBatch.h"
#include "game/audio/AudioCategory.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalData.h"
#include "game/world/BuildingFrag.h"
#include "game/world/DebrisData.h"
#include "game/world/Resource.h"

namespace game {

namespace {
// Scales the number of resources up and their money down, so the total stays about the same; 1
// when there is no global data.
float ResourceCountMul() {
    const GlobalData* global = DataManager::GlobalData();
    return global ? global->resourceCountMul : 1.0f;
}
}  // namespace

void Building::OnCreate() {
    // Intact, the building draws as one mesh; a fragment that is hit draws itself.
    batch = GetComponent<engine::StaticBatch>();
    if (!batch) batch = Owner().AddComponent<engine::StaticBatch>();
    const int children = GetTransform().ChildCount();
    originDebrisCount = children;
    // A whole number: any amount above 0 gives one resource per broken fragment.
    resourcePerFrag = children > 0 ? std::ceil(static_cast<float>(resourceAmount) /
                                               static_cast<float>(children) * ResourceCountMul())
                                   : 0.0f;
}

engine::StaticBatch* Building::Batch() const {
    return batch.Get();
}

// May be called before OnCreate, for instance by the building area; the first call with children
// fixes the count. It has to come before fragments leave, or the lost ones would be missing from
// the total.
int Building::OriginFragCount() {
    if (originDebrisCount == 0) originDebrisCount = GetTransform().ChildCount();
    return originDebrisCount;
}

// Relies on a broken fragment leaving the parent, by being destroyed or moved: 40 at the start and
// 30 children now give 10.
int Building::DestroyedFragCount() {
    return OriginFragCount() - GetTransform().ChildCount();
}

float Building::DestroyPercent() {
    const int origin = OriginFragCount();
    return origin > 0 ? static_cast<float>(DestroyedFragCount()) / static_cast<float>(origin) : 0.0f;
}

void Building::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    if (audioStressTimer > 0) audioStressTimer -= dt;
    if (audioBreakTimer > 0) audioBreakTimer -= dt;
}

void Building::PlayStressAudio(const engine::Vec3& position) {
    if (audioStressTimer > 0) return;
    if (debrisData)
        if (AudioData* sound = debrisData->RandomAudioStress()) sound->Play(position);
    // Set even when no sound was found. Several fragments hit in the same frame give one sound,
    // because the first call blocks the rest.
    audioStressTimer = AUDIO_STRESS_COOLDOWN;
}

void Building::PlayBreakAudio(const engine::Vec3& position) {
    if (audioBreakTimer > 0) return;
    if (debrisData)
        if (AudioData* sound = debrisData->RandomAudioBreak()) sound->Play(position);
    // The hit marker does not depend on the debris data, but shares the break sound's cooldown.
    AudioManager* audio = AudioManager::Instance();
    if (audio && audio->category && audio->category->hitMarker) audio->category->hitMarker->Play();
    audioBreakTimer = AUDIO_BREAK_COOLDOWN;
}

void Building::DropResource(BuildingFrag* frag) {
    // Collects the share of this fragment and drops one resource once it reaches 1. The rest is
    // discarded, so a share of 3 still drops one per fragment.
    resourceAccum += resourcePerFrag;
    if (resourceAccum < 1) return;
    resourceAccum = 0;
    if (!frag || !debrisData || !debrisData->resourcePrefab) return;
    GameManager* game = GameManager::instance.Get();
    // Made where the fragment was, so its body never starts at the origin.
    engine::SceneObject* made = engine::Spawn(debrisData->resourcePrefab, frag->GetTransform().Position(),
                                              engine::Quat(1, 0, 0, 0), game ? game->ItemArea() : nullptr);
    if (!made) return;
    if (Resource* resource = made->GetComponent<Resource>()) {
        if (buildingData) {
            resource->money = MoneyPerResource(buildingData->moneyPerBrick, ResourceCountMul());
            resource->SetMaterial(buildingData->material);
        }
    }
    if (auto* body = made->GetComponent<engine::RigidBody>()) {
        engine::Vec3 v =
            engine::Random::OnUnitSphere() * engine::Random::Range(ITEM_DROP_SPEED.x, ITEM_DROP_SPEED.y);
        v.y = std::fabs(v.y);  // every resource pops upwards
        body->SetVelocity(v);
    }
}

int Building::MoneyPerResource(int moneyPerBrick, float resourceCountMul) {
    // 10 money at a multiplier of 3 gives 3.33, rounded up to 4. A zero multiplier gives infinity,
    // which becomes the largest int, or NaN for 0 / 0, which fails the comparison below and
    // becomes 0.
    const float money = std::ceil(static_cast<float>(moneyPerBrick) / resourceCountMul);
    // A tiny multiplier must not overflow the money (the cast would be undefined).
    if (!(money < 2147483520.0f)) return money > 0 ? std::numeric_limits<int>::max() : 0;
    if (money < -2147483520.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(money);
}

RUBBLE_TYPE(Building, "Building", engine::Component) {
    type.Field("resourceAmount", &Building::resourceAmount);
    type.Field("debrisFxRate", &Building::debrisFxRate);
    type.Field("debrisData", &Building::debrisData);
    type.Field("scaleFragOnDamage", &Building::scaleFragOnDamage);
    type.Field("buildingData", &Building::buildingData);
}

}  // namespace game

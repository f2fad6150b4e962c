#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class StaticBatch;
}

namespace game {

class BuildingData;
class BuildingFrag;
class DebrisData;

// A pre-broken building: every direct child is one fragment (BuildingFrag). Plays the sounds of
// its fragments, rate-limited per building, and drops a resource for every one that breaks.
class Building : public engine::Component {
public:
    static void RegisterType();
    static constexpr float AUDIO_STRESS_COOLDOWN = 0.1f;
    static constexpr float AUDIO_BREAK_COOLDOWN = 0.1f;
    static constexpr engine::Vec2 ITEM_DROP_SPEED{5, 10};

    // Resources the whole building is worth.
    int resourceAmount = 0;
    // Chance that a fragment turned into loose debris also spawns the debris explosion effect.
    float debrisFxRate = 1;
    DebrisData* debrisData = nullptr;
    bool scaleFragOnDamage = true;
    game::BuildingData* buildingData = nullptr;

    game::BuildingData* BuildingData() const { return buildingData; }
    void SetBuildingData(game::BuildingData* data) { buildingData = data; }
    // Fragments at start (filled in from the child count on first use).
    int OriginFragCount();
    int DestroyedFragCount();
    float DestroyPercent();
    float ResourcePerFrag() const { return resourcePerFrag; }

    // Once for every broken fragment.
    void DropResource(BuildingFrag* frag);
    // The money of one dropped resource: moneyPerBrick / resourceCountMul, rounded up.
    static int MoneyPerResource(int moneyPerBrick, float resourceCountMul);
    void PlayStressAudio(const engine::Vec3& position);
    void PlayBreakAudio(const engine::Vec3& position);
    // The merged mesh that draws the intact fragments (added on creation when missing).
    engine::StaticBatch* Batch() const;

    void OnCreate() override;
    void OnFrame() override;

private:
    int originDebrisCount = 0;
    float audioStressTimer = 0;
    float audioBreakTimer = 0;
    float resourcePerFrag = 0;
    float resourceAccum = 0;
    engine::Ref<engine::StaticBatch> batch;
};

}  // namespace game

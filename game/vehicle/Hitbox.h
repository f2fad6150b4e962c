#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class BuildingFrag;

// A damaging trigger volume of a vehicle part. Every fragment inside it breaks on the next
// 0.1 s tick, whatever its hit points; the damage only decides how much the vehicle slows:
// the efficiency is the lowest damage / hit points ratio met since it was last reset.
class Hitbox : public engine::Component {
public:
    static void RegisterType();
    static constexpr float TICK = 0.1f;
    static constexpr float EFFICIENCY_RESET_TIME = 0.2f;
    static constexpr float DAMAGE_NUM_INTERVAL = 0.15f;
    // A damage number shows its value give or take this share of it.
    static constexpr float DAMAGE_NUM_JITTER = 0.2f;

    int damage = 0;

    float DamageMul() const { return damageMul; }
    void SetDamageMul(float value) { damageMul = value; }
    float Damage() const { return damageMul * static_cast<float>(damage); }
    float Efficiency() const { return efficiency; }
    const std::vector<engine::Ref<BuildingFrag>>& FragList() const { return fragList; }
    // Damage numbers asked for so far, and the last one's value and place.
    int DamageNumberCount() const { return damageNumberCount; }
    int LastDamageNumber() const { return lastDamageNumber; }
    engine::Vec3 LastDamageNumberPosition() const { return lastDamageNumberPosition; }

    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ShowDamageNumber(int value, const engine::Vec3& position);

    float damageMul = 1;
    float efficiency = 1;
    float tickTimer = 0;
    float damageNumTimer = 0;
    float efficiencyResetTimer = 0;
    std::vector<engine::Ref<BuildingFrag>> fragList;
    int damageNumberCount = 0;
    int lastDamageNumber = 0;
    engine::Vec3 lastDamageNumberPosition{0};
};

}  // namespace game

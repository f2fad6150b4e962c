/*
 * Trigger events keep a list of the fragments in the volume, and OnFrame() works through it at
 * each tick: it lowers the efficiency to the worst ratio met, breaks the fragment and now and then
 * asks for a damage number. Three timers run side by side, for the ticks, the numbers and the
 * efficiency reset. The vehicle reads the efficiency to slow down.
 */
#include "game/vehicle/Hitbox.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIGame.h"
#include "game/world/BuildingFrag.h"

namespace game {

void Hitbox::OnCreate() {
    fragList.clear();
}

void Hitbox::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.Owner();
    if (o.Layer() != engine::Layers::NameToLayer("Building")) return;
    // There is one entry per collider that enters, so a fragment with several colliders can be
    // listed more than once; each exit removes a single entry.
    if (BuildingFrag* frag = o.GetComponent<BuildingFrag>()) fragList.emplace_back(frag);
}

void Hitbox::OnTriggerExit(engine::Collider& other) {
    BuildingFrag* frag = other.Owner().GetComponent<BuildingFrag>();
    if (!frag) return;
    auto it = std::find(fragList.begin(), fragList.end(), engine::Ref<BuildingFrag>(frag));
    if (it != fragList.end()) fragList.erase(it);
}

void Hitbox::OnFrame() {
    const float dt = engine::Time::DeltaTime();
    tickTimer += dt;
    if (damageNumTimer < DAMAGE_NUM_INTERVAL) damageNumTimer += dt;
    if (tickTimer > TICK) {
        tickTimer = 0;
        // Breaking a fragment can make others leave the volume (their exits arrive later), so
        // the tick works on its own copy and empties the list.
        std::vector<engine::Ref<BuildingFrag>> frags = std::move(fragList);
        fragList.clear();
        for (const engine::Ref<BuildingFrag>& ref : frags) {
            BuildingFrag* frag = ref.Get();
            // Skips fragments that are gone or already broken, including a repeated entry broken
            // earlier in this tick, and keeps the division below from meeting zero.
            if (!frag || frag->HP() < 1) continue;
            // With damage 20, a fragment of 50 hit points gives 0.4, while one of 10 is capped at
            // 1 and slows nothing.
            const float r = std::min(1.0f, Damage() / static_cast<float>(frag->HP()));
            if (r < efficiency) efficiency = r;
            // Read before the break, so that the number appears where the fragment stood.
            const engine::Vec3 where = frag->GetTransform().Position();
            frag->SetHP(0);
            // However many fragments break in one tick, only the first can show a number, because
            // the timer restarts at once.
            if (damageNumTimer >= DAMAGE_NUM_INTERVAL) {
                damageNumTimer = 0;
                ShowDamageNumber(engine::Mathf::RoundToInt(Damage()), where);
            }
        }
    }
    efficiencyResetTimer += dt;
    if (efficiencyResetTimer > EFFICIENCY_RESET_TIME) {
        efficiencyResetTimer = 0;
        // With fragments still listed, the lowest ratio stays in force until a later check finds
        // the list empty.
        if (fragList.empty()) efficiency = 1;
    }
}

void Hitbox::ShowDamageNumber(int value, const engine::Vec3& position) {
    // The request is recorded before looking for a screen, so the count grows even when nothing is
    // drawn.
    ++damageNumberCount;
    lastDamageNumber = value;
    lastDamageNumberPosition = position;
    // Drawn by the game screen's damage-number area, when there is one; not critical.
    UIGame* screen = UIGame::instance.Get();
    if (UIDamageNumArea* area = screen ? screen->areaDamageNum.Get() : nullptr)
        area->Add(value, DAMAGE_NUM_JITTER, position, false);
}

RUBBLE_TYPE(Hitbox, "Hitbox", engine::Component) {
    type.Field("damage", &Hitbox::damage);
}

}  // namespace game

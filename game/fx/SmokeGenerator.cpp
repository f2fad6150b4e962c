/*
 * Emit gives callers a puff of smoke without their holding a reference: it asks Instance for the
 * shared generator, which is spawned from a template on first use, and emits from the particle
 * system found in OnCreate. The shared reference empties when the generator is destroyed, which
 * leads to a new spawn.
 */
#include "game/fx/SmokeGenerator.h"

#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace game {

SmokeGenerator* SmokeGenerator::Instance() {
    if (SmokeGenerator* live = instance.Get()) return live;
    const engine::Template* tpl = engine::Resources::FindTemplate(TEMPLATE_NAME);
    if (!tpl) {
        engine::Log::Error("SmokeGenerator: no built-in template \"", TEMPLATE_NAME, "\"");
        return nullptr;
    }
    // It belongs to the scene: a scene switch takes it away and the next puff makes another.
    engine::SceneObject* made = engine::Spawn(tpl);
    SmokeGenerator* generator = made ? made->GetComponent<SmokeGenerator>() : nullptr;
    if (!generator)
        engine::Log::Error("SmokeGenerator: template \"", TEMPLATE_NAME, "\" has no SmokeGenerator");
    // Stored even when it is null, so a failed attempt is repeated, and logged again, on the next
    // call.
    instance = generator;
    return generator;
}

void SmokeGenerator::Emit(const engine::Vec3& pos) {
    SmokeGenerator* g = Instance();
    engine::ParticleSystem* system = g ? g->ps.Get() : nullptr;
    // The puff is dropped when there is no generator or it has no particle system.
    if (!system) return;
    // Only the position is set per puff; the other emit parameters carry over from one call to the
    // next.
    g->emitParams.position = pos;
    system->Emit(g->emitParams, 2);
}

void SmokeGenerator::OnCreate() {
    ps = GetComponent<engine::ParticleSystem>();
}

RUBBLE_TYPE(SmokeGenerator, "SmokeGenerator", engine::Component) {}

}  // namespace game

/*
 * Emits single spark particles through one component that is found or spawned on demand. Emit gets
 * the generator from Instance, writes the position into the shared emitParams and passes them to
 * the particle system chosen by level. Only the position changes between emissions, so the setting
 * made in OnCreate holds for each of them.
 */
#include "game/fx/SparkGenerator.h"

#include "engine/content/Resources.h"
#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace game {

SparkGenerator* SparkGenerator::Instance() {
    // The reference reads as null once the component has been freed, so the first call after that
    // spawns a new generator.
    if (SparkGenerator* live = instance.Get()) return live;
    const engine::Template* tpl = engine::Resources::FindTemplate(TEMPLATE_NAME);
    if (!tpl) {
        engine::Log::Error("SparkGenerator: no built-in template \"", TEMPLATE_NAME, "\"");
        return nullptr;
    }
    // It belongs to the scene, like the smoke.
    engine::SceneObject* made = engine::Spawn(tpl);
    // A failed spawn and a template without the component both give null here; storing that null
    // makes the next call try again.
    SparkGenerator* generator = made ? made->GetComponent<SparkGenerator>() : nullptr;
    if (!generator)
        engine::Log::Error("SparkGenerator: template \"", TEMPLATE_NAME, "\" has no SparkGenerator");
    instance = generator;
    return generator;
}

void SparkGenerator::Emit(const engine::Vec3& pos, int level) {
    SparkGenerator* g = Instance();
    if (!g) return;
    g->emitParams.position = pos;
    // Returning before the range check keeps level 0 out of the error log.
    if (level == 0) return;
    // With four entries in psList, levels 1 to 3 pick a system, while 4 and -1 give null and are
    // reported, as is an empty entry.
    engine::ParticleSystem* system = level > 0 && level < static_cast<int>(g->psList.size())
                                         ? g->psList[static_cast<size_t>(level)].Get()
                                         : nullptr;
    if (!system) {
        engine::Log::Error("SparkGenerator: no particle system for spark level ", level);
        return;
    }
    system->Emit(g->emitParams, 1);
}

void SparkGenerator::OnCreate() {
    // Sparks start spread over each system's shape around the point.
    emitParams.applyShapeToPosition = true;
}

RUBBLE_TYPE(SparkGenerator, "SparkGenerator", engine::Component) {
    type.Field("psList", &SparkGenerator::psList);
}

}  // namespace game

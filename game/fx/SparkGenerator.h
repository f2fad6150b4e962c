#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// Sparks of several strengths from shared particle systems, one per level (level 0 is no
// spark): an emission is one particle spread over the system's shape around a point, not a
// new object. Made on first use from the built-in template "SYS Spark Generator".
class SparkGenerator : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* TEMPLATE_NAME = "SYS Spark Generator";
    static inline engine::Ref<SparkGenerator> instance;

    // One system per spark level; index 0 is never emitted from.
    std::vector<engine::Ref<engine::ParticleSystem>> psList;

    // The live generator of the active scene, made from its template when there is none
    // (null, with an error line, when the template is missing).
    static SparkGenerator* Instance();
    // A spark of `level` at the world position; level 0 emits nothing, and a level without
    // a system is reported and emits nothing.
    static void Emit(const engine::Vec3& pos, int level);

    void OnCreate() override;

private:
    engine::ParticleSystem::EmitParams emitParams;
};

}  // namespace game

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// One shared smoke particle system per scene: a puff is two particles emitted at a point, not
// a new object. Made on first use from the built-in template "SYS Smoke Generator".
class SmokeGenerator : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* TEMPLATE_NAME = "SYS Smoke Generator";
    static inline engine::Ref<SmokeGenerator> instance;

    // The live generator of the active scene, made from its template when there is none
    // (null, with an error line, when the template is missing).
    static SmokeGenerator* Instance();
    // A puff of smoke at the world position.
    static void Emit(const engine::Vec3& pos);

    void OnCreate() override;

private:
    engine::Ref<engine::ParticleSystem> ps;
    engine::ParticleSystem::EmitParams emitParams;
};

}  // namespace game

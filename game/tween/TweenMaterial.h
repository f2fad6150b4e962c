#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

// Swaps the material of its object's mesh renderer between an in and an out material, at
// once (there is nothing to tween between two materials).
class TweenMaterial : public engine::Component {
public:
    static void RegisterType();
    engine::Material* valueIn = nullptr;
    engine::Material* valueOut = nullptr;
    // true: start in.
    bool startState = true;
    bool state = false;

    void OnStart() override;

    bool State() const { return state; }
    // Only a change of state swaps the material.
    void SetState(bool value);
    void In();
    void Out();
    void ForceIn();
    void ForceOut();
    void Switch();
    void ForceSetState(bool s);

private:
    void ApplyMaterial();

    engine::Ref<engine::MeshRenderer> renderer;
};

}  // namespace game

/*
 * Keeps a boolean state and shows the matching one of two materials on a mesh renderer. Changes
 * end in ApplyMaterial, which reads the state, so the state must be written first. SetState skips
 * a repeated value, while ForceSetState applies the material regardless.
 */
#include "game/tween/TweenMaterial.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/tween/TweenDriver.h"

namespace game {

// Does nothing when no renderer is found; the state has still changed by then.
void TweenMaterial::ApplyMaterial() {
    if (auto* r = TweenDriver::Find(*this, renderer)) r->SetSharedMaterial(state ? valueIn : valueOut);
}

void TweenMaterial::OnStart() {
    state = startState;
    ApplyMaterial();
}

void TweenMaterial::SetState(bool value) {
    if (value == state) return;
    state = value;
    ApplyMaterial();
}

void TweenMaterial::In() {
    if (!state) SetState(true);
}

void TweenMaterial::Out() {
    if (state) SetState(false);
}

void TweenMaterial::ForceSetState(bool s) {
    state = s;
    ApplyMaterial();
}

// Setting the opposite state first makes SetState see a change, so valueIn is assigned again even
// if the state was already in.
void TweenMaterial::ForceIn() {
    ForceSetState(false);
    SetState(true);
}

void TweenMaterial::ForceOut() {
    ForceSetState(true);
    SetState(false);
}

void TweenMaterial::Switch() {
    SetState(!state);
}

RUBBLE_TYPE(TweenMaterial, "TweenMaterial", engine::Component) {
    type.Field("valueIn", &TweenMaterial::valueIn);
    type.Field("valueOut", &TweenMaterial::valueOut);
    type.Field("startState", &TweenMaterial::startState);
    type.Field("state", &TweenMaterial::state);
    type.Method("In", &TweenMaterial::In);
    type.Method("Out", &TweenMaterial::Out);
    type.Method("ForceIn", &TweenMaterial::ForceIn);
    type.Method("ForceOut", &TweenMaterial::ForceOut);
    type.Method("Switch", &TweenMaterial::Switch);
    type.Method("SetState", &TweenMaterial::SetState);
    type.Method("ForceSetState", &TweenMaterial::ForceSetState);
}

}  // namespace game

#pragma once

#include "engine/ui/UiBehaviour.h"

namespace engine {

class SceneObject;

// Opacity and input switches for a whole subtree. Alphas multiply down the hierarchy; a group
// that does not block raycasts makes every graphic below it transparent to the pointer.
// `interactable` is read by the engine's own controls (slider, scroll view, joystick); plain
// pointer handlers still receive their events, so game controls decide for themselves.
class CanvasGroup : public UiBehaviour {
public:
    static void RegisterType();
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Starts a fresh chain: groups above this one are not applied.
    bool ignoreParentGroups = false;

    Kind UiKind() const override { return Kind::Group; }

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    void SetInteractable(bool on) { interactable = on; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

    // The combined group alpha over an object (1 without groups).
    static float EffectiveAlpha(const SceneObject& object);
    // False when an enabled group on the object or above it lets raycasts through.
    static bool BlocksRaycasts(const SceneObject& object);
    static bool Interactable(const SceneObject& object);
};

}  // namespace engine

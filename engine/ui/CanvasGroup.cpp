/*
 * Answers what the canvas groups on an object and its ancestors add up to. The three static
 * queries share one upward walk, ForEachGroup, and differ only in what they gather and when they
 * end it early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
    for (const Transform* t = &object.transform; t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->Owner().Components()) {
            const UiBehaviour* ub = UiBehaviour::AsUi(c.get());
            // The cast below relies on Kind::Group being reported by CanvasGroup and its
            // subclasses alone.
            if (!ub || ub->UiKind() != UiBehaviour::Kind::Group || !ub->Enabled()) continue;
            const auto* g = static_cast<const CanvasGroup*>(ub);
            if (!fn(*g)) return;
            // The flag is acted on only after the component loop, so other groups on the same
            // object still count.
            stop |= g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Alphas of 0.5 on a panel and 0.5 on its parent give 0.25.
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // The first group that says no settles the answer and ends the walk; a group above one
        // that ignores its parents is not asked.
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

bool CanvasGroup::Interactable(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        on = g.interactable;
        return on;
    });
    return on;
}

RUBBLE_TYPE(CanvasGroup, "CanvasGroup", engine::UiBehaviour) {
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    type.Method("SetAlpha", &CanvasGroup::SetAlpha);
    type.Method("SetInteractable", &CanvasGroup::SetInteractable);
    type.Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

}  // namespace engine

/*
 * Switches the looks and sounds of one progress node. SetType picks which objects are visible, and
 * SetActivated reacts to the change between reached and not reached. UIProgress calls SetActivated
 * every frame, so the effects hang on the stored `activated` flag changing, not on the call
 * itself. The type should be set before the node is activated, because it decides whether there is
 * a reward to play.
 */
#include "game/ui/UIProgressNode.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenColor.h"
#include "game/tween/TweenScale.h"

namespace game {

namespace {
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    // Switches the whole object that carries the component, not just the component.
    if (T* c = ref.Get()) c->Owner().SetActive(shown);
}
void Light(const engine::Ref<TweenColor>& icon) {
    if (TweenColor* c = icon.Get()) c->SetState(true);
}
void Play(AudioData* sound) {
    if (sound) sound->Play();
}
}  // namespace

void UIProgressNode::SetType(ProgressNode::Type t) {
    using Type = ProgressNode::Type;
    type = t;
    // Start matches none of the lines below either, so such a node shows neither badge nor icon.
    SetShown(areaReward, t != Type::Start);
    SetShown(iconMoney, t == Type::Money);
    SetShown(iconDiamond, t == Type::Diamond);
    SetShown(iconFinish, t == Type::Clear);
}

void UIProgressNode::SetActivated(bool a) {
    using Type = ProgressNode::Type;
    // Without this the sounds would start again on every frame after the node is reached. The flag
    // begins as false, so a first call with false does nothing either.
    if (a == activated) return;
    activated = a;
    if (TweenScale* f = fill.Get()) f->SetState(a);
    // Icons and badge are not set back here; they keep their reached look when progress drops.
    if (!a || type == Type::Start) return;
    // All three: only the one of the type is visible.
    Light(iconMoney);
    Light(iconDiamond);
    Light(iconFinish);
    if (audioActivated) {
        audioActivated->Play();
    } else if (!missingSoundReported) {
        // Keeps a node that is reached repeatedly from logging the same error each time.
        missingSoundReported = true;
        engine::Log::Error("UIProgressNode \"", Owner().name, "\": a reward node needs audioActivated");
    }
    if (TweenScale* badge = areaReward.Get()) badge->In();
    // Plays on top of audioActivated, not instead of it. Unlike that one, a missing sound here is
    // skipped without a log entry.
    if (type == Type::Money) Play(audioRewardMoney);
    if (type == Type::Diamond) Play(audioRewardDiamond);
    if (type == Type::Clear) Play(audioRewardFinish);
}

RUBBLE_TYPE(UIProgressNode, "UIProgressNode", engine::Component) {
    type.Field("fill", &UIProgressNode::fill);
    type.Field("areaReward", &UIProgressNode::areaReward);
    type.Field("iconMoney", &UIProgressNode::iconMoney);
    type.Field("iconDiamond", &UIProgressNode::iconDiamond);
    type.Field("iconFinish", &UIProgressNode::iconFinish);
    type.Field("audioActivated", &UIProgressNode::audioActivated);
    type.Field("audioRewardMoney", &UIProgressNode::audioRewardMoney);
    type.Field("audioRewardDiamond", &UIProgressNode::audioRewardDiamond);
    type.Field("audioRewardFinish", &UIProgressNode::audioRewardFinish);
    type.Field("percent", &UIProgressNode::percent);
    type.Method("SetActivated", &UIProgressNode::SetActivated);
}

}  // namespace game

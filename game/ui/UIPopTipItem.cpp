/*
 * Moves one tip label along the steps of its parent stack by rewriting its tweens' end values and
 * forcing them in or out. For each release the stack calls SetValue, SetType and Reset, marks the
 * label active and then steps it. From then on OnFrame measures the stay at the current step, and
 * a label that overstays fades out and hands itself back through Retire.
 */
#include "game/ui/UIPopTipItem.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIPopTip.h"

namespace game {

void UIPopTipItem::OnCreate() {
    // The stack spawns its labels under its own transform, so it is found on the parent. Without
    // one, Step, Out and OnFrame do nothing.
    if (engine::Transform* parent = GetTransform().Parent())
        popTip = parent->Owner().GetComponent<UIPopTip>();
    tweenAlpha = GetComponent<TweenAlpha>();
    tweenScale = GetComponent<TweenScale>();
    tweenPosition = GetComponent<TweenPosition>();
}

// The text is rebuilt here with the old type and again in SetType, so it is right only after both
// calls.
void UIPopTipItem::SetValue(const PopTipContent& v) {
    value = v;
    UpdateContent();
}

void UIPopTipItem::SetType(PopTipType t) {
    type = t;
    UpdateContent();
}

void UIPopTipItem::UpdateContent() {
    engine::Text* t = text.Get();
    if (!t) return;
    switch (type) {
        case PopTipType::Level:
            // The stack refuses level requests without a number; a label whose content and
            // type are being replaced one after the other may briefly lack it.
            if (const int* level = Value().GetInt("level"))
                t->SetText("LEVEL " + std::to_string(*level) + " STARTS");
            break;
        // Text given as a number is written in digits; with neither form the label is emptied, so
        // a pooled one does not keep its old words.
        case PopTipType::PureText:
            if (const std::string* s = Value().GetString("text"))
                t->SetText(*s);
            else if (const int* n = Value().GetInt("text"))
                t->SetText(std::to_string(*n));
            else
                t->SetText("");
            break;
        case PopTipType::None:
            break;
    }
}

// Prepares a new or pooled label for the start of the path; MoveAll then steps it on in the same
// frame. A pooled label still holds the step it left at, and from the last one Step would refuse
// to move.
void UIPopTipItem::Reset() {
    UIPopTip* stack = popTip.Get();
    if (stack && !stack->stepInfos.empty()) {
        const UIPopTip::StepInfo& first = stack->stepInfos.front();
        if (TweenAlpha* a = tweenAlpha.Get()) {
            a->valueOut = first.alpha;
            a->ForceSetState(false);
        }
        if (TweenPosition* p = tweenPosition.Get()) {
            p->valueOut = engine::Vec3(first.offset, 0);
            p->ForceSetState(false);
        }
    }
    if (TweenScale* s = tweenScale.Get()) {
        // The scale starts from 0 whatever the first step says, until Step writes that step's
        // scale as the new start.
        s->valueOut = engine::Vec3(0);
        s->ForceSetState(false);
    }
    step = 0;
}

void UIPopTipItem::Step() {
    UIPopTip* stack = popTip.Get();
    if (!stack) return;
    const auto& steps = stack->stepInfos;
    // Never past the last step.
    if (step < 0 || static_cast<size_t>(step) + 1 >= steps.size()) return;
    // With four steps, a label at 2 moves from entry 2 to entry 3, and a further call does
    // nothing.
    const UIPopTip::StepInfo& from = steps[static_cast<size_t>(step)];
    const UIPopTip::StepInfo& to = steps[static_cast<size_t>(step) + 1];
    if (TweenAlpha* a = tweenAlpha.Get()) {
        a->valueOut = from.alpha;
        a->valueIn = to.alpha;
        a->timeIn = stack->timeStep;
        a->ForceIn();
    }
    if (TweenPosition* p = tweenPosition.Get()) {
        p->valueOut = engine::Vec3(from.offset, 0);
        p->valueIn = engine::Vec3(to.offset, 0);
        p->timeIn = stack->timeStep;
        p->ForceIn();
    }
    if (TweenScale* s = tweenScale.Get()) {
        s->valueOut = engine::Vec3(from.scale);
        s->valueIn = engine::Vec3(to.scale);
        s->timeIn = stack->timeStep;
        s->ForceIn();
    }
    // The stay is counted from the start of the move, so timeStep is part of it: a stay of 1 s
    // with a move of 0.2 s leaves about 0.8 s at rest.
    stayTimer = 0;
    step += 1;
}

void UIPopTipItem::Out() {
    UIPopTip* stack = popTip.Get();
    if (!stack || stack->stepInfos.size() < 2) return;
    const auto& steps = stack->stepInfos;
    // Clamped to a valid entry: with four steps, -1 gives 0 and 9 gives 3. The negative case is
    // removed before the cast, which would make it huge.
    const size_t at = std::min(static_cast<size_t>(std::max(step, 0)), steps.size() - 1);
    if (TweenAlpha* a = tweenAlpha.Get()) {
        a->valueIn = steps[at].alpha;
        a->valueOut = 0;
        a->timeOut = stack->timeStep;
        a->ForceOut();
    }
    if (TweenScale* s = tweenScale.Get()) {
        s->valueIn = engine::Vec3(steps[at].scale);
        // The label shrinks to half its step's scale while fading, 0.8 to 0.4 for instance, and
        // its position is left alone.
        s->valueOut = engine::Vec3(steps[at].scale * 0.5f);
        s->timeOut = stack->timeStep;
        s->ForceOut();
    }
    step = static_cast<int>(steps.size()) - 2;
}

void UIPopTipItem::OnFrame() {
    // Pooled labels can still get frames; this keeps them from timing out again.
    if (!isActive) return;
    UIPopTip* stack = popTip.Get();
    if (!stack || step < 0 || static_cast<size_t>(step) >= stack->stepInfos.size()) return;
    stayTimer += engine::Time::DeltaTime();
    if (stayTimer <= stack->stepInfos[static_cast<size_t>(step)].stayTime) return;
    Out();
    // Retire does not clear the flag. Left set, it would make the pooled label call Out again on
    // the next frame.
    isActive = false;
    stack->Retire(this);
}

// The stack and the tweens are not registered, since OnCreate looks them up.
RUBBLE_TYPE(UIPopTipItem, "UIPopTipItem", engine::Component) {
    type.Field("text", &UIPopTipItem::text);
    type.Field("audioIn", &UIPopTipItem::audioIn);
    type.Field("step", &UIPopTipItem::step);
    type.Field("isActive", &UIPopTipItem::isActive);
    type.Method("UpdateContent", &UIPopTipItem::UpdateContent);
    type.Method("Reset", &UIPopTipItem::Reset);
    type.Method("Step", &UIPopTipItem::Step);
    type.Method("Out", &UIPopTipItem::Out);
}

}  // namespace game

/*
 * Looks up a banner entry by its kind, puts its icon and text on the widgets, plays its sound and
 * starts a routine that times the tweens. Show does all the choosing; Sequence only drives motion
 * and reads nothing of the entry. Missing widgets and tweens are skipped.
 */
#include "game/ui/UINotification.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"

namespace game {

void UINotification::Show(const std::string& kind) {
    Owner().SetActive(true);
    const NotificationInfo* info = nullptr;
    // The first entry with the kind wins; a later duplicate is not reached.
    for (const NotificationInfo& i : notificationInfos)
        if (i.type == kind) {
            info = &i;
            break;
        }
    // Leaving before StopAllRoutines lets a banner already playing run to its end.
    if (!info) return;
    if (engine::Image* image = icon.Get()) image->SetSprite(info->icon);
    if (engine::Text* t = text.Get()) t->SetText(info->text);
    if (info->audio) info->audio->Play();
    // Without this the earlier sequence would close the new banner: with showTime 3 it closes at
    // 0.7 + 0.5 + 3 = 4.2 s, so a Show at 4 s would be shut 0.2 s later.
    StopAllRoutines();
    // Under an inactive parent, activating the owner is not enough to run a routine; the content
    // is set but nothing moves.
    if (Owner().ActiveInHierarchy()) StartRoutine(Sequence());
}

// The waits run whether or not a tween is bound, so a missing one does not shift the rest.
engine::Routine UINotification::Sequence() {
    if (TweenAlpha* a = tweenAlpha.Get()) a->ForceIn();
    if (TweenScale* s = tweenScale.Get()) s->ForceIn();
    co_await engine::WaitSeconds(GROW_TIME);
    if (TweenSize* s = tweenSize.Get()) s->ForceIn();
    if (TweenAlpha* h = fillHighlight.Get()) h->ForceIn();
    co_await engine::WaitSeconds(OPEN_TIME);
    if (TweenAlpha* c = areaClear.Get()) c->ForceIn();
    co_await engine::WaitSeconds(showTime);
    // Closing reverses the opening: the size goes first, then opacity and scale after CLOSE_TIME.
    if (TweenSize* s = tweenSize.Get()) s->ForceOut();
    if (TweenAlpha* c = areaClear.Get()) c->ForceOut();
    co_await engine::WaitSeconds(CLOSE_TIME);
    if (TweenAlpha* a = tweenAlpha.Get()) a->ForceOut();
    if (TweenScale* s = tweenScale.Get()) s->ForceOut();
}

RUBBLE_RECORD(UINotification::NotificationInfo, "UINotification.NotificationInfo") {
    type.Field("type", &UINotification::NotificationInfo::type);
    type.Field("icon", &UINotification::NotificationInfo::icon);
    type.Field("text", &UINotification::NotificationInfo::text);
    type.Field("audio", &UINotification::NotificationInfo::audio);
}

RUBBLE_TYPE(UINotification, "UINotification", engine::Component) {
    type.Field("showTime", &UINotification::showTime);
    type.Field("notificationInfos", &UINotification::notificationInfos);
    type.Field("icon", &UINotification::icon);
    type.Field("text", &UINotification::text);
    type.Field("tweenAlpha", &UINotification::tweenAlpha);
    type.Field("tweenScale", &UINotification::tweenScale);
    type.Field("tweenSize", &UINotification::tweenSize);
    type.Field("fillHighlight", &UINotification::fillHighlight);
    type.Field("areaClear", &UINotification::areaClear);
    type.Method("Show", &UINotification::Show);
}

}  // namespace game

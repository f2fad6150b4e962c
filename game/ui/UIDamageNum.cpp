#include "game/ui/UIDamageNum.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIGame.h"
#include "game/util/VectorUtils.h"

namespace game {

namespace {

// A random direction; a draw at the very centre has none (rather than a division by zero).
engine::Vec2 RandomDirection() {
    const engine::Vec2 d = engine::Random::InsideUnitCircle();
    const float len = glm::length(d);
    return len > 1e-5f ? d / len : engine::Vec2(0);
}

}  // namespace

void UIDamageNum::Set(int damage, const engine::Vec3& worldPosition, bool critical) {
    if (engine::Text* t = text.Get()) t->SetText(std::to_string(damage));
    uiPos = UIGame::WorldToCanvasOf(worldPosition, this);
    // One draw after another, in this order, so a seed replays the same numbers.
    const engine::Vec2 spawnDirection = RandomDirection();
    uiPos += spawnDirection * engine::Random::Range(radius.x, radius.y);
    const engine::Vec2 emitDirection = RandomDirection();
    curSpeedEmit = emitDirection * VectorUtils::Random(emitSpeed);
    rectTransform = GetComponent<engine::RectTransform>();
    if (engine::RectTransform* rt = rectTransform.Get()) rt->SetAnchoredPosition(uiPos);
    if (critical)
        if (engine::Text* t = text.Get()) t->SetColor(CRITICAL_COLOR);
}

void UIDamageNum::OnFrame() {
    engine::RectTransform* rt = rectTransform.Get();
    if (!rt) return;  // not started by Set
    const float dt = engine::Time::DeltaTime();
    curSpeedEmit = engine::Mathf::Lerp(curSpeedEmit, engine::Vec2(0), drag * dt);
    uiPos += curSpeedEmit * dt;
    rt->SetAnchoredPosition(uiPos);
}

RUBBLE_TYPE(UIDamageNum, "UIDamageNum", engine::Component) {
    type.Field("text", &UIDamageNum::text);
    type.Field("radius", &UIDamageNum::radius);
    type.Field("emitSpeed", &UIDamageNum::emitSpeed);
    type.Field("drag", &UIDamageNum::drag);
}

}  // namespace game

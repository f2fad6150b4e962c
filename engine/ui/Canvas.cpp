#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::OnCreate() {
    UiBehaviour::OnCreate();
    GetRectTransform()->SetDrivingCanvas(this);
    Apply();
}

void Canvas::OnEnable() {
    UiSystem::RegisterCanvas(this);
}
void Canvas::OnDisable() {
    UiSystem::UnregisterCanvas(this);
}
void Canvas::OnDestroy() {
    UiSystem::UnregisterCanvas(this);
}

Vec2 Canvas::ReferenceResolution() const {
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    const Vec2 r = ProjectSettings::Get().canvasReference;
    return (r.x > 0 && r.y > 0) ? r : Vec2(1080, 1920);
}

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const Vec2 ref = ReferenceResolution();
    const float logWidth = std::log2(static_cast<float>(Screen::Width()) / ref.x);
    const float logHeight = std::log2(static_cast<float>(Screen::Height()) / ref.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

void Canvas::Apply() {
    RectTransform* rt = GetRectTransform();
    if (!rt || rt->ParentRect()) return;  // a canvas inside another one is a plain rectangle
    const float s = ScaleFactor();
    rt->anchorMin = Vec2(0);
    rt->anchorMax = Vec2(0);
    rt->pivot = Vec2(0.5f);
    rt->sizeDelta = Size();
    rt->anchoredPosition =
        Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) * 0.5f;
    Transform& t = GetTransform();
    if (t.LocalScale() != Vec3(s, s, 1)) t.SetLocalScale(Vec3(s, s, 1));
    if (t.LocalRotation() != Quat(1, 0, 0, 0)) t.SetLocalRotation(Quat(1, 0, 0, 0));
    rt->SyncWithParent(UiRect());
}

Canvas* Canvas::Main() {
    for (const Ref<Canvas>& c : UiSystem::Canvases())
        if (Canvas* canvas = c.Get(); canvas && canvas->IsActiveAndEnabled()) return canvas;
    return nullptr;
}

RUBBLE_TYPE(Canvas, "Canvas", engine::UiBehaviour) {
    RUBBLE_ENUM(Canvas::ScaleMode, "Canvas.ScaleMode",
                {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                 {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});
    type.Field("scaleMode", &Canvas::scaleMode);
    type.Field("referenceResolution", &Canvas::referenceResolution);
    type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    type.Field("scaleFactor", &Canvas::scaleFactor);
    type.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine

/*
 * Turns the screen size into a canvas scale and makes the root rectangle match it.
 * ReferenceResolution feeds ScaleFor, ScaleFactor chooses between that result and the fixed scale,
 * and Size divides the screen by the chosen factor. Apply writes the outcome to the rectangle and
 * its transform, on creation and again whenever it is called. Enabling and disabling only put the
 * canvas into UiSystem's list or take it out, and Main searches that list.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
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
    // Both sides must be positive, so a half-filled value such as (800, 0) falls through to the
    // project's setting, and 1080 by 1920 is the last resort.
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    const Vec2 r = ProjectSettings::Get().canvasReference;
    return (r.x > 0 && r.y > 0) ? r : Vec2(1080, 1920);
}

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return ScaleFor(screen, ReferenceResolution(), screenMatchMode, matchWidthOrHeight);
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float match) {
    // Returning 1 here keeps log2 away from zero and spares Size a division by zero.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const Vec2 ratio = screen / reference;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return std::min(ratio.x, ratio.y);
        case ScreenMatchMode::Shrink:
            return std::max(ratio.x, ratio.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending logarithms treats the ratios as factors: 0.5 and 2 at match 0.5 give logs -1 and 1,
    // a blend of 0 and so a scale of 1, where a plain average would give 1.25.
    return std::exp2(Mathf::LerpUnclamped(std::log2(ratio.x), std::log2(ratio.y), Mathf::Clamp01(match)));
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

void Canvas::Apply() {
    RectTransform* rt = GetRectTransform();
    if (!rt || rt->ParentRect()) return;  // a canvas inside another one is a plain rectangle
    const float s = ScaleFactor();
    // With both anchors at one point, sizeDelta is the whole size. A 540 by 960 screen at scale
    // 0.5 gives 1080 by 1920 units, centred on pixel (270, 480).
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
    RUBBLE_ENUM(Canvas::ScreenMatchMode, "Canvas.ScreenMatchMode",
                {{"MatchWidthOrHeight", Canvas::ScreenMatchMode::MatchWidthOrHeight},
                 {"Expand", Canvas::ScreenMatchMode::Expand},
                 {"Shrink", Canvas::ScreenMatchMode::Shrink}});
    type.Field("scaleMode", &Canvas::scaleMode);
    type.Field("screenMatchMode", &Canvas::screenMatchMode);
    type.Field("referenceResolution", &Canvas::referenceResolution);
    type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    type.Field("scaleFactor", &Canvas::scaleFactor);
    type.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine

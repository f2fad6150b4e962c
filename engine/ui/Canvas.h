#pragma once

#include "engine/core/Mathf.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// The root of a UI tree, drawn over the whole screen. Its rectangle covers the screen in
// canvas units: the screen size divided by the scale factor, which follows the screen's size
// relative to a reference resolution. How the two sides are weighed is the match mode:
//   MatchWidthOrHeight: by width, by height, or a blend of the two on a logarithmic scale
//       (halving one side and doubling the other cancel out at 0.5);
//   Expand: the smaller of the two ratios, so the whole reference area always fits on screen
//       and the canvas only grows (a portrait design in a landscape window gets room at the
//       sides instead of widgets piling on top of each other);
//   Shrink: the larger ratio, so the canvas is never larger than the reference.
//
// The canvas object should be a scene root: the canvas places its transform at the screen's
// centre and scales it, so the world positions of its widgets are screen pixels.
class Canvas : public UiBehaviour {
public:
    static void RegisterType();
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // Zero means the project's canvas reference resolution.
    Vec2 referenceResolution{0, 0};
    // MatchWidthOrHeight only: 0 scales by width, 1 by height.
    float matchWidthOrHeight = 0;
    // The scale used in ConstantPixelSize mode.
    float scaleFactor = 1;
    // Canvases draw (and take pointer events) in ascending order; later ones are on top.
    int sortingOrder = 0;

    Kind UiKind() const override { return Kind::Canvas; }
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vec2 ReferenceResolution() const;
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The scale factor of a screen size against a reference resolution in a match mode.
    static float ScaleFor(Vec2 screen, Vec2 reference, ScreenMatchMode mode, float matchWidthOrHeight);
    // The canvas size in canvas units.
    Vec2 Size() const;
    // Places and scales the canvas object for the current screen size.
    void Apply();
    // The first enabled canvas, by drawing order (null when there is none).
    static Canvas* Main();
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

// What one engine graphics quality level turns on. Read from the project's
// "qualityLevels" list; values left out there keep the built-in level's.
struct QualityLevel {
    std::string name;
    bool shadowsEnabled = true;
    // Side of the sun's shadow map in texels.
    int shadowResolution = 2048;
    // Multisample count: 0 (off), 2, 4 or 8. Where GL draws in software, where every sample
    // costs as much as a pixel, a level that asks for multisampling gets FXAA instead.
    int antiAliasing = 4;
    // FXAA (a post-process anti-aliasing pass) on any renderer.
    bool fxaa = false;
    // Share of the screen's pixel size the scene is drawn at (0.25 .. 2).
    float renderScale = 1.0f;
    bool postProcessing = true;
    // Sun shadows filtered over a wider neighbourhood for soft edges; otherwise one filtered
    // lookup per pixel (sharper, and far cheaper where pixels are shaded in software).
    bool softShadows = true;

    bool operator==(const QualityLevel&) const = default;
};

}  // namespace engine

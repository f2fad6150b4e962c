#pragma once

#include <string>

namespace engine {

// Reads content/project.json into ProjectSettings, the layer names and the fixed step.
// {"layers": ["Default", ...], "collisions": {"ignore": [["Debris", "Debris"], ...]},
//  "gravity": [0, -9.81, 0], "fixedStep": 0.02, "startScene": "scenes/menu",
//  "canvas": {"referenceResolution": [1080, 1920]}, "quality": {"default": 2, "levels": [...]},
//  "application": {"name": "Rubble", "title": "Rubble", "dataFolder": "rubble", "saveMagic": "#rubble-doc"}}
class ProjectLoader {
public:
    // False (errors logged) when the file is missing or malformed; defaults stay in place.
    static bool Load();
};

}  // namespace engine

#pragma once

#include <map>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"

namespace engine {

// Named colours for content: {"type": "Palette", "colors": {"brick": "#B5553C", ...}}. The
// project names its palette ("palette" in project.json), and every colour field then takes a
// name from it as well as a value ("color": "brick"), so a town's colours are chosen in one
// place. Registered with the registry's own classes (engine/reflect/ReflectTypes.cpp).
class Palette : public DataAsset {
public:
    static void RegisterType();
    std::map<std::string, Color> colors;

    // False when it has no colour of that name.
    bool Find(const std::string& colorName, Color& out) const {
        auto it = colors.find(colorName);
        if (it == colors.end()) return false;
        out = it->second;
        return true;
    }
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/content/Template.h"

namespace engine {

// Built-in templates looked up by name: content/resources/<name>.json ("SYS Data Manager").
class Resources {
public:
    static const Template* FindTemplate(const std::string& name);
};

}  // namespace engine

#include "engine/content/Resources.h"

#include "engine/content/Assets.h"

namespace engine {

const Template* Resources::FindTemplate(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
    return Assets::LoadTemplate("resources/" + name);
}

}  // namespace engine

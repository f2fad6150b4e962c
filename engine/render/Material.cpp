#include "engine/render/Material.h"

#include "engine/reflect/Codec.h"
#include "engine/render/PropertyMapCodec.h"
#include "engine/render/Texture.h"

namespace engine {

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& name, const Color& value) {
    if (name == COLOR)
        color = value;
    else
        colors[name] = value;
}

Color Material::GetColor(const std::string& name) const {
    if (name == COLOR) return color;
    auto it = colors.find(name);
    return it == colors.end() ? Color::White() : it->second;
}

bool Material::HasColor(const std::string& name) const {
    return name == COLOR || colors.count(name) != 0;
}

std::shared_ptr<const Texture> Material::MainTexture() const {
    if (texture.empty()) return nullptr;
    if (texture != loadedPath_) {
        loadedPath_ = texture;
        loaded_ = Texture::Find(texture);
    }
    return loaded_;
}

void Material::OnLoaded() {
    MainTexture();
}

std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->name = name + " (Instance)";
    m->color = color;
    m->texture = texture;
    m->shader = shader;
    m->floats = floats;
    m->colors = colors;
    m->renderQueue = renderQueue;
    m->transparent = transparent;
    return m;
}

RUBBLE_TYPE(Material, "Material", DataAsset) {
    RUBBLE_ENUM(Material::Shader, "Material.Shader",
                {{"Lit", Material::Shader::Lit},
                 {"Unlit", Material::Shader::Unlit},
                 {"Scrolling", Material::Shader::Scrolling}});
    type.Field("color", &Material::color);
    type.Field("texture", &Material::texture);
    type.Field("shader", &Material::shader);
    type.Field("floats", &Material::floats);
    type.Field("colors", &Material::colors);
    type.Field("renderQueue", &Material::renderQueue);
    type.Field("transparent", &Material::transparent);
}

}  // namespace engine

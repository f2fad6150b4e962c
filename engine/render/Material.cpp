/*
 * Resolves a material's values and texture, and converts material references to and from JSON. The
 * codec accepts null, an object, a colour string or an asset path; objects and colours go through
 * FromDescription, which reads fields by reflection into a fresh material, then hands back an
 * existing one if its values are equal. Those shared materials sit in a process-wide table that
 * owns them and is not emptied here, so callers hold plain pointers and must not delete them.
 */
#include "engine/render/Material.h"

#include <cstring>

#include "engine/reflect/Codec.h"
#include "engine/reflect/MapCodec.h"
#include "engine/render/Texture.h"

namespace engine {

float Material::GetFloat(const std::string& name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& name, const Color& value) {
    // Sent to the field because GetColor reads this name from there; an entry in the map would be
    // ignored.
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
    if (assigned_) return assigned_;
    if (texture.empty()) return nullptr;
    // The path is remembered even when the lookup gives null, so a texture that cannot be read is
    // not tried again on each call, only after the path changes.
    if (texture != loadedPath_) {
        loadedPath_ = texture;
        loaded_ = Texture::Find(texture);
    }
    return loaded_;
}

void Material::OnLoaded() {
    MainTexture();
}

TextureSource Material::TextureField() const {
    return TextureSource{texture, assigned_};
}

void Material::SetTextureField(const TextureSource& source) {
    texture = source.path;
    assigned_ = source.texture;
}

// The inline source is not copied, so IsInline is false for the copy. The cached texture is not
// copied either; the copy looks it up on first use.
std::unique_ptr<Material> Material::Clone() const {
    auto m = std::make_unique<Material>();
    m->name = name + " (Instance)";
    m->color = color;
    m->texture = texture;
    m->assigned_ = assigned_;
    m->shader = shader;
    m->floats = floats;
    m->colors = colors;
    m->renderQueue = renderQueue;
    m->transparent = transparent;
    return m;
}

namespace {
// Materials written in place, by the values they have; looked up, never iterated.
std::map<std::string, std::unique_ptr<Material>>& InlineMaterials() {
    static std::map<std::string, std::unique_ptr<Material>> materials;
    return materials;
}

constexpr const char* PALETTE_PREFIX = "palette:";
}  // namespace

Material* Material::FromDescription(const Json& description, ReadContext& ctx) {
    if (!description.is_object()) {
        ctx.Error("expected a material {\"color\": ..., \"shader\": ...}, got " +
                  codec::Describe(description));
        return nullptr;
    }
    const TypeInfo* type = TypeRegistry::Find(typeid(Material));
    auto made = std::make_unique<Material>();
    // Problems are gathered instead of returning at the first, so one read reports all the bad
    // keys.
    bool ok = true;
    for (auto it = description.begin(); it != description.end(); ++it) {
        PathScope scope(ctx, it.key());
        const FieldInfo* field = type ? type->FindField(it.key()) : nullptr;
        if (!field) {
            std::string names;
            if (type)
                type->ForEachField([&](const TypeInfo&, const FieldInfo& f) {
                    names += (names.empty() ? "" : ", ") + f.name;
                });
            ctx.Error("a material has no \"" + it.key() + "\" (it takes " + names + ")");
            ok = false;
            continue;
        }
        ok &= field->read(type->Self(made.get()), it.value(), ctx);
    }
    if (!ok) return nullptr;
    // Equal values make one material, whatever the name or the way they were written.
    Json values = Json::object();
    // The key comes from the values read back, so defaults count too: {} and {"renderQueue": 2000}
    // share one material.
    type->ForEachField([&](const TypeInfo&, const FieldInfo& f) {
        if (f.name != "name") values[f.name] = f.write(type->Self(made.get()), WriteContext());
    });
    auto& slot = InlineMaterials()[values.dump()];
    // The first description with these values supplies the source and name; a later equal one is
    // dropped in favour of the stored material.
    if (!slot) {
        made->inlineSource_ = description.dump();
        // A source over 60 bytes is cut to 57 plus three dots, so a name made here is at most 60
        // long.
        if (made->name.empty())
            made->name = made->inlineSource_.size() > 60 ? made->inlineSource_.substr(0, 57) + "..."
                                                         : made->inlineSource_;
        slot = std::move(made);
    }
    return slot.get();
}

size_t Material::InlineCount() {
    return InlineMaterials().size();
}

// Sets out only on success, so the caller's earlier pointer survives a failed read.
bool Codec<Material*>::Read(const Json& v, Material*& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    Material* m = nullptr;
    if (v.is_object()) {
        m = Material::FromDescription(v, ctx);
    } else if (v.is_string() && (v.get<std::string>().rfind(PALETTE_PREFIX, 0) == 0 ||
                                 (!v.get<std::string>().empty() && v.get<std::string>()[0] == '#'))) {
        // A colour alone: checked here first, so a problem is reported where it was written.
        std::string colour = v.get<std::string>();
        // "palette:brick" becomes "brick" here, and the description made from it is {"color":
        // "brick"}.
        if (colour[0] != '#') colour = colour.substr(std::strlen(PALETTE_PREFIX));
        Color c;
        if (!Codec<Color>::Read(Json(colour), c, ctx)) return false;
        m = Material::FromDescription(Json{{"color", colour}}, ctx);
    } else {
        Object* o = codec::ReadAssetPath(v, TypeRegistry::Find(typeid(Material)), ctx);
        if (!o) return false;
        m = dynamic_cast<Material*>(o);
        if (!m) ctx.Error("asset " + v.dump() + " is a " + codec::TypeNameOf(*o) + ", not a Material");
    }
    if (!m) return false;
    out = m;
    return true;
}

Json Codec<Material*>::Write(Material* v, const WriteContext&) {
    if (!v) return nullptr;
    // This is the text of the description that first made the material, which may be spelled
    // differently from an equal one read later.
    if (v->IsInline()) return Json::parse(v->InlineSource());
    return v->AssetPath();
}

RUBBLE_TYPE(Material, "Material", DataAsset) {
    RUBBLE_ENUM(Material::Shader, "Material.Shader",
                {{"Lit", Material::Shader::Lit},
                 {"Unlit", Material::Shader::Unlit},
                 {"Scrolling", Material::Shader::Scrolling}});
    type.Field("color", &Material::color);
    type.Property("texture", &Material::TextureField, &Material::SetTextureField);
    type.Field("shader", &Material::shader);
    type.Field("floats", &Material::floats);
    type.Field("colors", &Material::colors);
    type.Field("renderQueue", &Material::renderQueue);
    type.Field("transparent", &Material::transparent);
}

}  // namespace engine

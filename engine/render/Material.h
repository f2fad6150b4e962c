#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"
#include "engine/reflect/CodecFwd.h"

namespace engine {

class Texture;
struct TextureSource;

// How a surface looks: a colour, an optional texture, a shader kind and named values.
// A data asset shared by every renderer that uses it; Renderer::InstanceMaterial() makes a
// renderer its own copy, and property blocks override values per renderer without one.
//
// Shaders: Lit (sun, point lights and shadows), Unlit (colour x texture, no lighting),
// Scrolling (lit, its texture shifted along v by the float "_Offset": caterpillar tracks).
//
// In content a material is an asset path ("data/materials/debris") or is written in place:
// an object of its fields ({"color": "#E8483B"}, {"color": "glass", "transparent": true}), a
// colour ("#E8483B") or a palette colour ("palette:brick"). Materials written in place are
// shared by every equal description, so renderers that look alike are still drawn together.
class Material : public DataAsset {
public:
    static void RegisterType();
    enum class Shader { Lit = 0, Unlit = 1, Scrolling = 2 };

    static constexpr int QUEUE_OPAQUE = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;
    // The main colour is also reachable as the colour property "_Color".
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* OFFSET = "_Offset";

    Color color = Color::White();
    // Content path of the texture ("textures/track.png"); empty for none. A texture given
    // directly (SetMainTexture, or generated from content) is drawn instead.
    std::string texture;
    Shader shader = Shader::Lit;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    // Drawing order: lower first. Transparent materials are drawn after opaque ones,
    // back to front.
    int renderQueue = QUEUE_OPAQUE;
    bool transparent = false;

    // Absent floats read 0, absent colours white; "_Color" is `color`.
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }
    void SetColor(const std::string& name, const Color& value);
    Color GetColor(const std::string& name) const;
    bool HasColor(const std::string& name) const;

    bool IsTransparent() const { return transparent || renderQueue >= QUEUE_TRANSPARENT; }
    // The texture given directly, else the one named by `texture`, loaded on first use;
    // null without one or when it cannot be read.
    std::shared_ptr<const Texture> MainTexture() const;
    // Draws this texture (a generated one, a picture) whatever `texture` names; null clears it.
    void SetMainTexture(std::shared_ptr<const Texture> t) { assigned_ = std::move(t); }
    // The "texture" field as content has it: the path, or the texture given directly.
    TextureSource TextureField() const;
    void SetTextureField(const TextureSource& source);

    // A copy with every value, named "<name> (Instance)", belonging to no asset path.
    std::unique_ptr<Material> Clone() const;
    // Reads the texture at load, so an image that cannot be read is a problem of the file.
    void OnLoaded() override;

    // The shared material for a description written in place (see above), made on first
    // use; null, with the problem reported through the context, when it is not one.
    static Material* FromDescription(const Json& description, ReadContext& ctx);
    // True for a material made from a description in content.
    bool IsInline() const { return !inlineSource_.empty(); }
    // The description it was made from, as JSON text ("" unless inline).
    const std::string& InlineSource() const { return inlineSource_; }
    // Distinct materials made from descriptions so far.
    static size_t InlineCount();

private:
    std::string inlineSource_;
    std::shared_ptr<const Texture> assigned_;
    mutable std::string loadedPath_;
    mutable std::shared_ptr<const Texture> loaded_;
};

// Material fields in content: an asset path or a material written in place (see Material).
template <>
struct Codec<Material*> {
    static bool Read(const Json& v, Material*& out, ReadContext& ctx);
    // An asset's path, or an inline material's description.
    static Json Write(Material* v, const WriteContext&);
    static void Copy(Material* from, Material*& to, const CloneContext&) { to = from; }
};

}  // namespace engine

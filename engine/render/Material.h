#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/DataAsset.h"

namespace engine {

class Texture;

// How a surface looks: a colour, an optional texture, a shader kind and named values.
// A data asset shared by every renderer that uses it; Renderer::InstanceMaterial() makes a
// renderer its own copy, and property blocks override values per renderer without one.
//
// Shaders: Lit (sun, point lights and shadows), Unlit (colour x texture, no lighting),
// Scrolling (lit, its texture shifted along v by the float "_Offset": caterpillar tracks).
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
    // Content path of the texture ("textures/track.png"); empty for none.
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
    // The texture named by `texture`, loaded on first use; null without one or when it
    // cannot be read.
    std::shared_ptr<const Texture> MainTexture() const;

    // A copy with every value, named "<name> (Instance)", belonging to no asset path.
    std::unique_ptr<Material> Clone() const;
    // Reads the texture at load, so an image that cannot be read is a problem of the file.
    void OnLoaded() override;

private:
    mutable std::string loadedPath_;
    mutable std::shared_ptr<const Texture> loaded_;
};

}  // namespace engine

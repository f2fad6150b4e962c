#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"

namespace engine {

class Font;
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class Texture;
class WorldText;

// A vertex of world-space geometry built on the CPU each frame.
struct GlWorldVertex {
    Vec3 position{0};
    Vec2 uv{0};
    Color color;
};

// Builds the triangles of the renderers that are not plain meshes: camera-facing line
// strips, particle quads, world text and sprites, in world space, split into segments that
// share a texture (null: plain white) and a blend mode. No GL here, so it is testable anywhere.
class GlWorldGeometry {
public:
    enum class Blend { Alpha = 0, Additive = 1 };
    struct Segment {
        const Texture* texture = nullptr;
        Blend blend = Blend::Alpha;
        uint32_t first = 0;
        uint32_t count = 0;  // vertices, three per triangle
    };
    // Atlas size world text is drawn from: large enough to stay crisp close up.
    static constexpr int WORLD_TEXT_PIXELS = 64;

    void Clear();
    // A strip facing the eye through the line's points, width and colour along it.
    void AddLine(const LineRenderer& line, const Vec3& eye);
    // One quad per particle facing the camera (right/up are the camera's axes), tinted; alpha
    // blended ones sorted back to front.
    void AddParticles(const ParticleSystem& system, const Vec3& eye, const Vec3& right, const Vec3& up,
                      const Texture* texture, Blend blend, const Color& tint);
    void AddWorldText(const WorldText& text, const Font& font);
    void AddSprite(const SpriteRenderer& sprite);

    const std::vector<GlWorldVertex>& Vertices() const { return vertices_; }
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    std::vector<GlWorldVertex>& Open(const Texture* texture, Blend blend);
    void Close();
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& uvA, const Vec2& uvC,
              const Color& color);

    std::vector<GlWorldVertex> vertices_;
    std::vector<Segment> segments_;
    std::vector<std::pair<float, int>> order_;
};

}  // namespace engine

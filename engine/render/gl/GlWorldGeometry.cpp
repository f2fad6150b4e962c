/*
 * Turns lines, particles, world text and sprites into one shared list of world-space triangles,
 * with segments recording which run of vertices uses which texture and blend mode. Each Add method
 * that has something to draw calls Open to start or continue a segment, appends six vertices per
 * quad, then calls Close to set the segment's count. Neighbouring calls with the same texture and
 * blend therefore share a segment, and the order of calls carries over to the triangles. Segments
 * hold plain texture pointers, so the textures must outlive their use.
 */
#include "engine/render/gl/GlWorldGeometry.h"

#include <algorithm>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

namespace engine {

namespace {
Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void GlWorldGeometry::Clear() {
    vertices_.clear();
    segments_.clear();
}

// Continues the last segment only when both texture and blend match. A new segment keeps a count
// of 0 until Close, so each Open needs its Close before the next one.
std::vector<GlWorldVertex>& GlWorldGeometry::Open(const Texture* texture, Blend blend) {
    if (segments_.empty() || segments_.back().texture != texture || segments_.back().blend != blend) {
        Segment s;
        s.texture = texture;
        s.blend = blend;
        s.first = static_cast<uint32_t>(vertices_.size());
        segments_.push_back(s);
    }
    return vertices_;
}

void GlWorldGeometry::Close() {
    if (segments_.empty()) return;
    Segment& s = segments_.back();
    // Counted from the segment's first vertex, so a continued segment covers both batches: with
    // first at 12, closing at 18 vertices gives 6, and closing again at 24 gives 12.
    s.count = static_cast<uint32_t>(vertices_.size()) - s.first;
    // Text made only of blanks adds no quads; its segment is dropped instead of staying as an
    // empty draw.
    if (s.count == 0) segments_.pop_back();
}

// The corners must follow the edge of the quad in order, since triangles abc and acd share the
// diagonal from a to c.
void GlWorldGeometry::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& uvA,
                           const Vec2& uvC, const Color& color) {
    // a: (uvA.x, uvA.y), b: (uvA.x, uvC.y), c: uvC, d: (uvC.x, uvA.y)
    const GlWorldVertex va{a, uvA, color}, vb{b, {uvA.x, uvC.y}, color}, vc{c, uvC, color},
        vd{d, {uvC.x, uvA.y}, color};
    vertices_.insert(vertices_.end(), {va, vb, vc, va, vc, vd});
}

void GlWorldGeometry::AddLine(const LineRenderer& line, const Vec3& eye) {
    std::vector<Vec3> points = line.WorldPositions();
    const size_t n = points.size();
    if (n < 2) return;
    // Two points cannot enclose anything: closing them would draw the same stretch twice.
    const bool loop = line.loop && n > 2;
    const Color tint = line.ResolvedMainColor();
    // Sides of the strip at each point: across the line and the view direction.
    std::vector<Vec3> sides(n);
    Vec3 lastSide(0, 1, 0);
    for (size_t i = 0; i < n; ++i) {
        // The tangent runs from the previous point to the next, so both segments meeting at a
        // point share one side vector and join without a gap. An open line's ends use the point
        // itself for the missing neighbour.
        Vec3 prev = i > 0 ? points[i - 1] : (loop ? points[n - 1] : points[i]);
        Vec3 next = i + 1 < n ? points[i + 1] : (loop ? points[0] : points[i]);
        Vec3 tangent = next - prev;
        Vec3 side = glm::cross(tangent, eye - points[i]);
        float len = glm::length(side);
        // The cross product vanishes when the neighbours coincide or the line runs straight at the
        // eye. Dividing would give NaN, so the last good side is reused.
        if (len > 1e-8f) {
            side /= len;
            lastSide = side;
        } else {
            side = lastSide;
        }
        sides[i] = side;
    }
    const size_t segments = loop ? n : n - 1;
    const float span = static_cast<float>(segments);
    std::vector<GlWorldVertex>& out = Open(nullptr, Blend::Alpha);
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        // Width and colour advance by point, not by length: an open line of 4 points has t at 0,
        // 1/3, 2/3 and 1, however far apart they lie.
        const float t0 = static_cast<float>(i) / span, t1 = static_cast<float>(i + 1) / span;
        const Vec3 s0 = sides[i] * (line.WidthAt(t0) * 0.5f), s1 = sides[j] * (line.WidthAt(t1) * 0.5f);
        const Color c0 = Multiply(line.ColorAt(t0), tint), c1 = Multiply(line.ColorAt(t1), tint);
        const GlWorldVertex a{points[i] - s0, {0, 0}, c0}, b{points[i] + s0, {0, 1}, c0};
        const GlWorldVertex c{points[j] + s1, {1, 1}, c1}, d{points[j] - s1, {1, 0}, c1};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
    Close();
}

void GlWorldGeometry::AddParticles(const ParticleSystem& system, const Vec3& eye, const Vec3& right,
                                   const Vec3& up, const Texture* texture, Blend blend, const Color& tint) {
    const auto& particles = system.Particles();
    if (particles.empty()) return;
    order_.clear();
    for (size_t i = 0; i < particles.size(); ++i) {
        Vec3 p = system.WorldPosition(particles[i]);
        // Squared distance sorts the same as distance and needs no square root.
        order_.emplace_back(glm::dot(p - eye, p - eye), static_cast<int>(i));
    }
    // Additive glows add up the same in any order; blended puffs need the far ones first.
    if (blend == Blend::Alpha)
        std::stable_sort(order_.begin(), order_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    Open(texture, blend);
    for (const auto& [depth, index] : order_) {
        const ParticleSystem::Particle& p = particles[static_cast<size_t>(index)];
        const Vec3 c = system.WorldPosition(p);
        const float h = p.size * 0.5f;
        const Vec3 r = right * h, u = up * h;
        Quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 1}, {1, 0}, Multiply(p.color, tint));
    }
    Close();
}

void GlWorldGeometry::AddWorldText(const WorldText& text, const Font& font) {
    if (text.text.empty() || text.size <= 0) return;
    const Font::Atlas* atlas = font.GetAtlas(WORLD_TEXT_PIXELS);
    if (!atlas || !atlas->GetTexture()) return;
    const float lineHeight1 = font.LineHeight(1.0f);
    if (lineHeight1 <= 0) return;
    // `size` is the height of one line: the em size that gives it.
    const float em = text.size / lineHeight1;
    // For size 1 and a line height of 1.25 per em, em is 0.8; with a 64-pixel atlas k is 0.0125,
    // so a glyph 40 pixels wide covers 0.5 units.
    const float k = em / static_cast<float>(atlas->PixelSize());  // local units per atlas pixel
    std::vector<std::string_view> lines;
    std::string_view all(text.text);
    // A trailing newline yields a last empty line, which still counts towards the block's height.
    for (size_t start = 0;;) {
        size_t end = all.find('\n', start);
        lines.push_back(
            all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    float blockWidth = 0;
    std::vector<float> widths;
    for (std::string_view l : lines) {
        widths.push_back(font.MeasureString(l, em));
        blockWidth = std::max(blockWidth, widths.back());
    }
    const float blockHeight = static_cast<float>(lines.size()) * text.size;
    const int a = static_cast<int>(text.anchor);
    // The anchor is read as a cell of a 3 x 3 grid, row by row from the top: 5 gives column 1 and
    // row 0.5, which puts the middle of the block's right edge at the origin.
    const float column = static_cast<float>(a % 3) * 0.5f, row = static_cast<float>(a / 3) * 0.5f;
    const float left = -blockWidth * column;
    const float top = blockHeight * row;
    const glm::mat4& m = text.GetTransform().LocalToWorldMatrix();
    auto world = [&m](float x, float y) { return Vec3(m * glm::vec4(x, y, 0, 1)); };
    const Color color = Multiply(text.color, text.ResolvedMainColor());

    Open(atlas->GetTexture(), Blend::Alpha);
    float baseline = top - font.Ascent(em);
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = left + (blockWidth - widths[li]) * column;
        uint32_t prev = 0;
        size_t i = 0;
        uint32_t cp = 0;
        while (Font::NextCodepoint(lines[li], i, cp)) {
            if (prev) pen += font.Kerning(prev, cp, em);
            prev = cp;
            const Font::Glyph* g = atlas->Find(cp);
            // A character the atlas lacks leaves a gap of the font's own advance, so the rest of
            // the line keeps its place.
            if (!g) {
                pen += font.Advance(cp, em);
                continue;
            }
            if (g->right > g->left && g->top > g->bottom) {
                const float x0 = pen + g->left * k, x1 = pen + g->right * k;
                const float y0 = baseline + g->bottom * k, y1 = baseline + g->top * k;
                Quad(world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0), {g->uLeft, g->vBottom},
                     {g->uRight, g->vTop}, color);
            }
            pen += g->advance * k;
        }
        baseline -= text.size;
    }
    Close();
}

void GlWorldGeometry::AddSprite(const SpriteRenderer& s) {
    Vec2 size(1, 1);
    glm::vec4 uv(0, 0, 1, 1);  // (u left, v top, u right, v bottom)
    const Texture* texture = nullptr;
    if (s.sprite) {
        size = s.sprite->Size() / Sprite::PIXELS_PER_UNIT;
        uv = s.sprite->Uv();
        texture = s.sprite->GetTexture();
    }
    // Flipping swaps texture coordinates, not corners, so the winding of the triangles stays the
    // same.
    if (s.flipX) std::swap(uv.x, uv.z);
    if (s.flipY) std::swap(uv.y, uv.w);
    const glm::mat4& m = s.GetTransform().LocalToWorldMatrix();
    auto world = [&m](float x, float y) { return Vec3(m * glm::vec4(x, y, 0, 1)); };
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    Open(texture, Blend::Alpha);
    Quad(world(-hx, -hy), world(-hx, hy), world(hx, hy), world(hx, -hy), {uv.x, uv.w}, {uv.z, uv.y},
         Multiply(s.color, s.ResolvedMainColor()));
    Close();
}

}  // namespace engine

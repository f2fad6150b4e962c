#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Texture;

// A vertex of UI geometry: a position (local units while a graphic builds its mesh, screen
// pixels with y up in a draw list), texture coordinates (v from the texture's top row down, as
// Texture stores its rows) and a colour with straight alpha.
struct UiVertex {
    Vec2 position{0};
    Vec2 uv{0};
    Color color;
};

// What a renderer needs to draw every canvas: triangles (three vertices each) in drawing order,
// split into commands that share a texture (null: plain white) and a clipping rectangle.
struct UiDrawCommand {
    const Texture* texture = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool clipped = false;
    UiRect clipRect;  // screen pixels, when clipped
    // Screen pixels inside each edge over which clipped content fades out (0: a clean cut).
    Vec2 softness{0};
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        commands.clear();
    }
    // Appends triangles, joining the previous command when texture and clipping match.
    void Append(const Texture* texture, bool clipped, const UiRect& clip,
                const std::vector<UiVertex>& triangles, Vec2 softness = Vec2(0)) {
        if (triangles.empty()) return;
        if (commands.empty() || commands.back().texture != texture || commands.back().clipped != clipped ||
            (clipped && (!(commands.back().clipRect == clip) || commands.back().softness != softness))) {
            UiDrawCommand c;
            c.texture = texture;
            c.firstVertex = static_cast<uint32_t>(vertices.size());
            c.clipped = clipped;
            c.clipRect = clip;
            c.softness = clipped ? softness : Vec2(0);
            commands.push_back(c);
        }
        vertices.insert(vertices.end(), triangles.begin(), triangles.end());
        commands.back().vertexCount += static_cast<uint32_t>(triangles.size());
    }
};

// The triangles one graphic builds, in local units, grouped by texture in drawing order.
class UiMesh {
public:
    struct Section {
        const Texture* texture = nullptr;
        std::vector<UiVertex> vertices;
    };
    // The section to add triangles with this texture to (the last one when it matches).
    std::vector<UiVertex>& For(const Texture* texture) {
        if (count_ == 0 || sections_[count_ - 1].texture != texture) {
            if (count_ == sections_.size()) sections_.emplace_back();
            sections_[count_].texture = texture;
            sections_[count_].vertices.clear();
            ++count_;
        }
        return sections_[count_ - 1].vertices;
    }
    // Keeps the buffers for reuse.
    void Clear() { count_ = 0; }
    size_t SectionCount() const { return count_; }
    const Section& GetSection(size_t i) const { return sections_[i]; }
    size_t VertexCount() const {
        size_t n = 0;
        for (size_t i = 0; i < count_; ++i) n += sections_[i].vertices.size();
        return n;
    }

private:
    std::vector<Section> sections_;
    size_t count_ = 0;
};

// Adds a quad (two triangles) to a mesh: corners bottom-left to top-right, with their uvs.
inline void AddUiQuad(std::vector<UiVertex>& out, Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, const Color& c) {
    const UiVertex bl{lo, uvLo, c}, tr{hi, uvHi, c};
    const UiVertex tl{{lo.x, hi.y}, {uvLo.x, uvHi.y}, c}, br{{hi.x, lo.y}, {uvHi.x, uvLo.y}, c};
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace engine

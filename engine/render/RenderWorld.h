#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/RenderList.h"

namespace engine {

class Renderer;
class Light;
class Camera;
class ParticleSystem;
class OutlineEffect;
class HighlightEffect;
class PostProcessVolume;

// Everything a backend may draw this frame: the live, enabled renderers, lights, cameras,
// particle systems, outline and highlight effects and post-processing volumes of every
// loaded scene (the active one and the survivors), each list in creation order so two
// runs draw in the same order. Components add themselves when enabled and remove
// themselves when disabled or freed; nothing here owns them.
//
// The still part of the world (buildings, props: mesh renderers whose objects have not moved
// for STILL_FRAMES drawn frames) is also filed in a grid of cells over the ground, so a backend
// can look at the cells near its view instead of walking every renderer: Loose() lists the
// rest (moving meshes and every other kind of renderer), and QueryStill the filed ones by cell.
// A filed renderer whose object moves is back among the loose ones by the next Refresh.
class RenderWorld {
public:
    // Side of a grid cell on the ground, in metres.
    static constexpr float CELL = 32.0f;
    // Drawn frames a mesh renderer's object must keep still to be filed in the grid.
    static constexpr int STILL_FRAMES = 30;

    static RenderWorld& Get();

    // Every listed renderer, filed or loose.
    const std::vector<Renderer*>& Renderers() const { return renderers_.Items(); }
    // The renderers not filed in the grid, in creation order.
    const std::vector<Renderer*>& Loose() const { return loose_.Items(); }
    // Appends the filed renderers of every cell whose box (around all it holds) passes
    // `cellTest`, cell by cell; callers that need creation order sort by Serial.
    template <class Test>
    void QueryStill(Test&& cellTest, std::vector<Renderer*>& out) const {
        for (const Cell& c : cells_)
            if (!c.members.empty() && cellTest(c.bounds))
                out.insert(out.end(), c.members.begin(), c.members.end());
    }
    // The lowest point of anything filed (+infinity when nothing is).
    float StillFloor() const;
    size_t StillCount() const { return still_; }
    size_t CellCount() const { return cells_.size(); }
    bool IsFiled(const Renderer& r) const;
    // Files renderers that have kept still and takes out those that moved (the render room
    // calls this once before each drawn frame).
    void Refresh();
    // A renderer's box changed without its object moving (a new mesh): refiled.
    void BoundsChanged(Renderer& r);
    const std::vector<Light*>& Lights() const { return lights_.Items(); }
    const std::vector<Camera*>& Cameras() const { return cameras_.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_.Items(); }
    const std::vector<OutlineEffect*>& Outlines() const { return outlines_.Items(); }
    const std::vector<HighlightEffect*>& Highlights() const { return highlights_.Items(); }
    const std::vector<PostProcessVolume*>& Volumes() const { return volumes_.Items(); }

    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    void Add(OutlineEffect& o);
    void Remove(OutlineEffect& o);
    void Add(HighlightEffect& h);
    void Remove(HighlightEffect& h);
    void Add(PostProcessVolume& v);
    void Remove(PostProcessVolume& v);

private:
    struct Cell {
        int64_t key = 0;
        Bounds bounds;  // around every member's box (grows; shrinks when many have left)
        std::vector<Renderer*> members;
        std::vector<Bounds> boxes;  // each member's box when filed
        size_t left = 0;            // members gone since the bounds were last made tight
    };
    RenderWorld() = default;
    void File(Renderer& r);
    void Unfile(Renderer& r);

    RenderList<Renderer> renderers_;
    RenderList<Renderer> loose_;
    std::vector<Cell> cells_;                       // in the order they were made
    std::unordered_map<int64_t, uint32_t> cellOf_;  // looked up only
    size_t still_ = 0;
    std::vector<Renderer*> settled_;  // Refresh's scratch
    RenderList<Light> lights_;
    RenderList<Camera> cameras_;
    RenderList<ParticleSystem> particles_;
    RenderList<OutlineEffect> outlines_;
    RenderList<HighlightEffect> highlights_;
    RenderList<PostProcessVolume> volumes_;
};

}  // namespace engine

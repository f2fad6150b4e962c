#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class SceneObject;

// Draws the mesh renderers of its object's children as one merged mesh, so a building of
// two thousand fragments costs one draw and only the faces that can be seen. Each direct
// child is a piece; the mesh renderers on a piece and below it are merged when their material
// draws like the batch's (same shader and texture, opaque) and they cast shadows as the batch
// does. Their colours (overrides included) go into the vertices, and faces covered whole by
// opposite faces of other pieces pressed against them (one or several: a brick on two others)
// are dropped. Pieces are taken to be closed solids.
//
// While merged, a piece's renderers are hidden (their enabled flags untouched). The batch
// rebuilds before the next frame is drawn when a child is attached or leaves, or a merged
// renderer changes its material, overrides or enabled state. A piece that moves should be
// released first: Release takes it out for good and its renderers draw themselves again.
class StaticBatch : public MeshRenderer {
public:
    static void RegisterType();
    // Opposite faces closer than this count as touching.
    static constexpr float TOUCH_DISTANCE = 1e-3f;

    StaticBatch();
    ~StaticBatch() override;

    // Takes the piece holding `object` (a child of the batch's object, or below one) out of the
    // merged mesh: its renderers are shown again at once and the mesh is rebuilt without it.
    void Release(SceneObject& object);
    bool IsReleased(const SceneObject& piece) const;
    // Rebuild before the next frame is drawn.
    void MarkDirty();
    bool IsDirty() const { return dirty_; }
    // Builds the merged mesh now.
    void Rebuild();

    // Renderers merged by the last build, and their triangles before and after the merge.
    int MergedRenderers() const { return mergedRenderers_; }
    size_t SourceTriangles() const { return sourceTriangles_; }
    size_t MergedTriangles() const;

    // Rebuilds every batch marked dirty (the render room calls this before drawing).
    static void RebuildDirty();

    void OnCreate() override;
    void OnChildrenChanged() override;
    void OnDestroy() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Piece;
    // Shows every renderer this batch hides.
    void ShowAll();
    bool Compatible(const MeshRenderer& r) const;

    std::vector<Ref<MeshRenderer>> hidden_;  // merged by the last build, in build order
    std::vector<Ref<SceneObject>> released_;
    std::shared_ptr<Mesh> mesh_;
    int mergedRenderers_ = 0;
    size_t sourceTriangles_ = 0;
    bool dirty_ = false;
};

}  // namespace engine

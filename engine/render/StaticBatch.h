#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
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
// renderer changes its material, overrides or enabled state; frames that nobody draws (no
// render backend installed: headless runs) rebuild nothing, and a batch rebuilds at most once a
// drawn frame however many pieces left it. A piece that moves should be released first: Release
// takes it out for good and its renderers draw themselves again.
//
// Pieces leave a building one by one while it is crushed, so once a piece has been released
// the batch keeps what it learnt while merging (every face and what covers it): from then on a
// piece that leaves only drops its own faces and brings back those of its neighbours it was
// covering, without merging the rest again. That record is dropped once most pieces are gone
// (the next change merges what is left afresh).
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
    // Merge everything again before the next frame is drawn.
    void MarkDirty();
    bool IsDirty() const { return dirty_; }
    // Builds the merged mesh now (only the pieces that left, when that is all that changed).
    void Rebuild();
    // How the last rebuilds went: merges of every piece, and updates that only took pieces out.
    int FullRebuilds() const { return fullRebuilds_; }
    int PartialRebuilds() const { return partialRebuilds_; }
    // Whether the batch holds its merge record for quick removals (see above).
    bool KeepsMergeRecord() const { return record_ != nullptr; }

    // The merged surface with the rectangles of each plane joined (a brick wall becomes a few
    // rectangles around its openings): what the sun's shadow map draws.
    const Mesh* ShadowCasterMesh() const override;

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
    class Record;
    // A merged renderer and the piece (direct child) it belongs to, in build order.
    struct Source {
        Ref<MeshRenderer> renderer;
        Ref<SceneObject> piece;
        size_t triangles = 0;
        bool merged = true;  // false once it has left
    };
    // Schedules a rebuild; `full` when what changed is more than pieces leaving.
    void Schedule(bool full);
    // Shows every renderer this batch hides.
    void ShowAll();
    bool Compatible(const MeshRenderer& r) const;
    bool StillMerged(const Source& s) const;
    void FullRebuild();
    // Takes out the pieces that left; false when something else changed (a full merge is due).
    bool RemoveLeavers();
    void ForgetReleasedGone();

    std::vector<Source> sources_;  // merged by the last full build, in build order
    int liveSources_ = 0;
    // Pieces known at the last full build that are still children, to notice new ones.
    std::vector<Ref<SceneObject>> pieces_;
    std::vector<Ref<SceneObject>> released_;
    std::unordered_set<uint64_t> releasedHandles_;  // looked up only
    std::unique_ptr<Record> record_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Mesh> shadowMesh_;
    int mergedRenderers_ = 0;
    size_t sourceTriangles_ = 0;
    int fullRebuilds_ = 0;
    int partialRebuilds_ = 0;
    bool dirty_ = false;
    bool fullPending_ = false;
    // Set once pieces start leaving: keep the merge record from the next full build on.
    bool crumbling_ = false;
};

}  // namespace engine

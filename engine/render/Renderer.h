#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class StaticBatch;

// Base of everything that puts pixels in the world: mesh, sprite, line, text and particle
// renderers. Holds the material, the per-renderer property overrides and the shadow
// switches; an enabled renderer on an active object is listed in the RenderWorld.
class Renderer : public Component {
public:
    static void RegisterType();
    enum class Kind { Mesh = 0, Sprite = 1, Line = 2, Text = 3, Particles = 4 };

    bool castShadows = true;
    bool receiveShadows = true;

    ~Renderer() override;
    virtual Kind RendererKind() const = 0;

    // The material drawn with (shared with other renderers unless InstanceMaterial() made a copy).
    Material* SharedMaterial() const { return shared_.Get(); }
    // Replaces the material; a copy made by InstanceMaterial() is dropped.
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of its material, made on first use (a renderer without a
    // material gets a fresh white one), so changes affect this renderer only. From then on
    // SharedMaterial() is that copy.
    Material* InstanceMaterial();
    bool HasMaterialInstance() const { return instance_ && shared_.Get() == instance_.get(); }

    // Overrides: the renderer keeps a copy of the block; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    // Fills `out` with the current overrides (empty when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    // What the shader sees: the override, else the material's value, else 0 / white.
    float ResolvedFloat(const std::string& name) const;
    Color ResolvedColor(const std::string& name) const;
    // The main colour after overrides ("_Color").
    Color ResolvedMainColor() const { return ResolvedColor(Material::COLOR); }

    // The world-space box around what this renderer draws.
    virtual engine::Bounds Bounds() const = 0;

    // The static batch whose merged mesh draws this renderer, or null. While merged, the
    // renderer is not listed for drawing by itself; its enabled flag is left alone, and a
    // change of its material, overrides or enabled state asks the batch to rebuild.
    StaticBatch* Batch() const;
    bool IsBatched() const { return Batch() != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class StaticBatch;
    friend class RenderWorld;
    // Set and cleared by the batch.
    void SetBatch(StaticBatch* batch);
    void BatchedChanged();

    Ref<StaticBatch> batch_;
    // The render world's grid: the cell and place this renderer is filed at (-1: loose), and
    // how long its object has kept still.
    int32_t gridCell_ = -1;
    uint32_t gridSlot_ = 0;
    uint32_t gridVersion_ = 0;
    int gridStill_ = 0;
    Ref<Material> shared_;
    std::unique_ptr<Material> instance_;
    MaterialPropertyBlock block_;
};

}  // namespace engine

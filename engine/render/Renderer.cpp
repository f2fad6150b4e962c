/*
 * Ties a renderer's enabled state, static batch and material to the way it gets drawn. It is drawn
 * either by itself, listed in RenderWorld, or through a batch, and SetBatch switches between the
 * two. Changes to its material, overrides or enabled state mark the batch dirty.
 */
#include "engine/render/Renderer.h"

#include "engine/reflect/Codec.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/StaticBatch.h"

namespace engine {

Renderer::~Renderer() {
    // The world holds plain pointers, so a renderer must be unlisted before its memory goes.
    RenderWorld::Get().Remove(*this);
}

void Renderer::OnEnable() {
    if (IsBatched()) {
        BatchedChanged();
        return;
    }
    RenderWorld::Get().Add(*this);
}

void Renderer::OnDisable() {
    BatchedChanged();
    RenderWorld::Get().Remove(*this);
}

StaticBatch* Renderer::Batch() const {
    return batch_.Get();
}

void Renderer::SetBatch(StaticBatch* batch) {
    if (batch == batch_.Get()) return;
    batch_ = Ref<StaticBatch>(batch);
    if (batch) {
        RenderWorld::Get().Remove(*this);
    } else if (IsActiveAndEnabled()) {
        // A renderer let go while disabled stays unlisted until OnEnable.
        RenderWorld::Get().Add(*this);
    }
}

void Renderer::BatchedChanged() {
    if (StaticBatch* b = batch_.Get()) b->MarkDirty();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (material == shared_.Get()) return;
    shared_ = Ref<Material>(material);
    if (instance_ && material != instance_.get()) instance_.reset();
    BatchedChanged();
}

Material* Renderer::InstanceMaterial() {
    if (HasMaterialInstance()) return instance_.get();
    // A material of its own may change at any time: the renderer draws itself from now on.
    if (StaticBatch* b = batch_.Get()) b->Release(Owner());
    Material* source = shared_.Get();
    if (source) {
        instance_ = source->Clone();
    } else {
        instance_ = std::make_unique<Material>();
        instance_->name = "Default (Instance)";
    }
    // Pointing shared_ at the copy makes HasMaterialInstance true, so the next call returns this
    // copy instead of cloning again.
    shared_ = Ref<Material>(instance_.get());
    return instance_.get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    BatchedChanged();
}

float Renderer::ResolvedFloat(const std::string& name) const {
    // An override wins by being present, whatever its value: an override of 0 hides a material's
    // 0.5.
    if (block_.HasFloat(name)) return block_.GetFloat(name);
    const Material* m = shared_.Get();
    return m ? m->GetFloat(name) : 0.0f;
}

Color Renderer::ResolvedColor(const std::string& name) const {
    if (block_.HasColor(name)) return block_.GetColor(name);
    const Material* m = shared_.Get();
    return m ? m->GetColor(name) : Color::White();
}

RUBBLE_TYPE(Renderer, "Renderer", Component) {
    type.Property("sharedMaterial", &Renderer::SharedMaterial, &Renderer::SetSharedMaterial);
    type.Field("castShadows", &Renderer::castShadows);
    type.Field("receiveShadows", &Renderer::receiveShadows);
}

}  // namespace engine

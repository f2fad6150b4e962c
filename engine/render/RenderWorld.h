#pragma once

#include <vector>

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
class RenderWorld {
public:
    static RenderWorld& Get();

    const std::vector<Renderer*>& Renderers() const { return renderers_.Items(); }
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
    RenderWorld() = default;
    RenderList<Renderer> renderers_;
    RenderList<Light> lights_;
    RenderList<Camera> cameras_;
    RenderList<ParticleSystem> particles_;
    RenderList<OutlineEffect> outlines_;
    RenderList<HighlightEffect> highlights_;
    RenderList<PostProcessVolume> volumes_;
};

}  // namespace engine

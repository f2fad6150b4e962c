#include "engine/render/RenderWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/OutlineEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderWorld& RenderWorld::Get() {
    // Never destroyed: components may unlist themselves while the process exits.
    static RenderWorld* world = new RenderWorld();
    return *world;
}

void RenderWorld::Add(Renderer& r) { renderers_.Add(&r, r.Serial()); }
void RenderWorld::Remove(Renderer& r) { renderers_.Remove(&r, r.Serial()); }
void RenderWorld::Add(Light& l) { lights_.Add(&l, l.Serial()); }
void RenderWorld::Remove(Light& l) { lights_.Remove(&l, l.Serial()); }
void RenderWorld::Add(Camera& c) { cameras_.Add(&c, c.Serial()); }
void RenderWorld::Remove(Camera& c) { cameras_.Remove(&c, c.Serial()); }
void RenderWorld::Add(ParticleSystem& p) { particles_.Add(&p, p.Serial()); }
void RenderWorld::Remove(ParticleSystem& p) { particles_.Remove(&p, p.Serial()); }
void RenderWorld::Add(OutlineEffect& o) { outlines_.Add(&o, o.Serial()); }
void RenderWorld::Remove(OutlineEffect& o) { outlines_.Remove(&o, o.Serial()); }
void RenderWorld::Add(HighlightEffect& h) { highlights_.Add(&h, h.Serial()); }
void RenderWorld::Remove(HighlightEffect& h) { highlights_.Remove(&h, h.Serial()); }
void RenderWorld::Add(PostProcessVolume& v) { volumes_.Add(&v, v.Serial()); }
void RenderWorld::Remove(PostProcessVolume& v) { volumes_.Remove(&v, v.Serial()); }

}  // namespace engine

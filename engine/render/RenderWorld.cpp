/*
 * Keeps the lists of what may be drawn, and sorts mesh renderers between a loose list and a grid
 * on the ground. Add starts a renderer loose; Refresh files it once its transform version has held
 * long enough, and a transform watch brings it back when its object moves. A renderer stores its
 * own cell and slot, so File and Unfile must keep those fields, the cell's parallel arrays and the
 * still count in step.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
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

void RenderWorld::Add(Renderer& r) {
    // A filed renderer is listed here too; adding it again would leave it loose and in a cell at
    // once.
    if (renderers_.Contains(&r, r.Serial())) return;
    renderers_.Add(&r, r.Serial());
    loose_.Add(&r, r.Serial());
    r.gridStill_ = 0;
    r.gridVersion_ = r.GetTransform().Version();
}

void RenderWorld::Remove(Renderer& r) {
    renderers_.Remove(&r, r.Serial());
    // A filed renderer's object stays watched until it next moves (the drain lets it go):
    // the object may be on its way out.
    if (r.gridCell_ >= 0) {
        Unfile(r);
    } else {
        loose_.Remove(&r, r.Serial());
    }
}

bool RenderWorld::IsFiled(const Renderer& r) const {
    return r.gridCell_ >= 0;
}

float RenderWorld::StillFloor() const {
    float floor = std::numeric_limits<float>::infinity();
    for (const Cell& c : cells_)
        if (!c.members.empty()) floor = std::min(floor, c.bounds.center.y - c.bounds.extents.y);
    return floor;
}

void RenderWorld::File(Renderer& r) {
    const Bounds b = r.Bounds();
    // Rounding down, not toward zero, keeps cells the same size across the origin: x = -5 gives
    // cell -1, x = 5 gives cell 0.
    const auto ix = static_cast<int64_t>(std::floor(b.center.x / CELL));
    const auto iz = static_cast<int64_t>(std::floor(b.center.z / CELL));
    // The x index fills the high half and z the low half; the mask stops a negative z from
    // spilling into x. Cell (1, -1) gives 0x1ffffffff.
    const int64_t key = (ix << 32) ^ (iz & 0xffffffffll);
    // Renderers remember a cell's index, not its address, since cells_ may reallocate. Emptied
    // cells stay in place, which keeps those indices valid.
    auto [it, made] = cellOf_.try_emplace(key, static_cast<uint32_t>(cells_.size()));
    if (made) {
        cells_.emplace_back();
        cells_.back().key = key;
    }
    Cell& c = cells_[it->second];
    if (c.members.empty())
        c.bounds = b;
    else
        c.bounds.Encapsulate(b);
    r.gridCell_ = static_cast<int32_t>(it->second);
    r.gridSlot_ = static_cast<uint32_t>(c.members.size());
    c.members.push_back(&r);
    c.boxes.push_back(b);
    ++still_;
}

void RenderWorld::Unfile(Renderer& r) {
    Cell& c = cells_[static_cast<size_t>(r.gridCell_)];
    const uint32_t slot = r.gridSlot_;
    // The last member takes the freed slot, and its gridSlot_ must follow or its own Unfile would
    // later take out another renderer.
    if (slot + 1 < c.members.size()) {
        c.members[slot] = c.members.back();
        c.boxes[slot] = c.boxes.back();
        c.members[slot]->gridSlot_ = slot;
    }
    c.members.pop_back();
    c.boxes.pop_back();
    r.gridCell_ = -1;
    --still_;
    // The box only grows while members come; once as many have gone as remain, it is made
    // tight again.
    if (++c.left > c.members.size() && !c.members.empty()) {
        // Of 10 members, the fifth to leave makes 5 against 5 and nothing happens; the sixth makes
        // 6 against 4 and the box is rebuilt.
        c.bounds = c.boxes.front();
        for (const Bounds& b : c.boxes) c.bounds.Encapsulate(b);
        c.left = 0;
    }
}

void RenderWorld::BoundsChanged(Renderer& r) {
    if (r.gridCell_ < 0) return;
    // The new box may be centred in another cell, so it is filed afresh.
    Unfile(r);
    File(r);
}

void RenderWorld::Refresh() {
    // Filed renderers whose objects moved are loose again, and start keeping still anew.
    TransformWatch::Drain(
        [this](SceneObject& o) {
            for (Renderer* r : o.GetComponents<Renderer>()) {
                if (r->gridCell_ < 0) continue;
                Unfile(*r);
                loose_.Add(r, r->Serial());
                r->gridStill_ = 0;
                r->gridVersion_ = r->GetTransform().Version();
            }
            o.transform.SetWatched(false, Transform::Watch::Render);
        },
        Transform::Watch::Render);
    // Loose meshes that have kept still long enough are filed (the list is copied: filing
    // takes them out of it).
    settled_.clear();
    for (Renderer* r : loose_.Items()) {
        if (r->RendererKind() != Renderer::Kind::Mesh) continue;
        const uint32_t version = r->GetTransform().Version();
        if (version != r->gridVersion_) {
            r->gridVersion_ = version;
            r->gridStill_ = 0;
        } else if (++r->gridStill_ >= STILL_FRAMES) {
            // A mesh added and then left alone counts 1 at its first Refresh and is filed at the
            // 30th.
            settled_.push_back(r);
        }
    }
    for (Renderer* r : settled_) {
        loose_.Remove(r, r->Serial());
        File(*r);
        // Filed renderers are no longer polled above, so the watch is what reveals a later move.
        r->GetTransform().SetWatched(true, Transform::Watch::Render);
    }
}
void RenderWorld::Add(Light& l) {
    lights_.Add(&l, l.Serial());
}
void RenderWorld::Remove(Light& l) {
    lights_.Remove(&l, l.Serial());
}
void RenderWorld::Add(Camera& c) {
    cameras_.Add(&c, c.Serial());
}
void RenderWorld::Remove(Camera& c) {
    cameras_.Remove(&c, c.Serial());
}
void RenderWorld::Add(ParticleSystem& p) {
    particles_.Add(&p, p.Serial());
}
void RenderWorld::Remove(ParticleSystem& p) {
    particles_.Remove(&p, p.Serial());
}
void RenderWorld::Add(OutlineEffect& o) {
    outlines_.Add(&o, o.Serial());
}
void RenderWorld::Remove(OutlineEffect& o) {
    outlines_.Remove(&o, o.Serial());
}
void RenderWorld::Add(HighlightEffect& h) {
    highlights_.Add(&h, h.Serial());
}
void RenderWorld::Remove(HighlightEffect& h) {
    highlights_.Remove(&h, h.Serial());
}
void RenderWorld::Add(PostProcessVolume& v) {
    volumes_.Add(&v, v.Serial());
}
void RenderWorld::Remove(PostProcessVolume& v) {
    volumes_.Remove(&v, v.Serial());
}

}  // namespace engine

#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// Batches waiting for a rebuild, in the order they asked.
std::vector<Ref<StaticBatch>>& DirtyList() {
    static std::vector<Ref<StaticBatch>> list;
    return list;
}

struct Vertex {
    Vec3 p;
    Vec3 n;
    Vec2 uv;
    Color c;
};

struct Rect {
    float u0, u1, v0, v1;
};

// A flat face of a merged renderer in the batch's space: one triangle, or two that make a
// quad. Quads that are rectangles across an axis are hidden when the faces of other pieces
// pressed against them cover them whole.
struct Face {
    uint32_t source = 0;  // the renderer it came from
    std::array<uint32_t, 6> tri{};
    uint8_t triangles = 1;
    bool rect = false;
    int axis = 0;
    int sign = 0;
    float c = 0;  // the plane: coordinate `axis` of every corner
    Rect r{};
    Vec3 normal{0};
    uint32_t plane = 0;  // a rectangle's plane (Record's planeOrder_)
};

constexpr float SAME = 1e-5f;  // coordinates this close are one
constexpr int MAX_PIECES_PER_FACE = 32;

int64_t Quantise(float v) {
    return static_cast<int64_t>(std::llround(static_cast<double>(v) / StaticBatch::TOUCH_DISTANCE));
}

uint64_t PlaneKey(int axis, int sign, int64_t q) {
    return (static_cast<uint64_t>(axis) << 62) | (static_cast<uint64_t>(sign > 0) << 61) |
           (static_cast<uint64_t>(q + (int64_t(1) << 40)) & ((uint64_t(1) << 61) - 1));
}

// The part of each rectangle of `in` outside `cut`.
void Subtract(const std::vector<Rect>& in, const Rect& cut, std::vector<Rect>& out) {
    out.clear();
    for (const Rect& r : in) {
        if (cut.u1 <= r.u0 + SAME || cut.u0 >= r.u1 - SAME || cut.v1 <= r.v0 + SAME ||
            cut.v0 >= r.v1 - SAME) {
            out.push_back(r);
            continue;
        }
        const float cu0 = std::max(r.u0, cut.u0), cu1 = std::min(r.u1, cut.u1);
        if (cut.u0 > r.u0 + SAME) out.push_back({r.u0, cu0, r.v0, r.v1});
        if (cut.u1 < r.u1 - SAME) out.push_back({cu1, r.u1, r.v0, r.v1});
        if (cut.v0 > r.v0 + SAME) out.push_back({cu0, cu1, r.v0, cut.v0});
        if (cut.v1 < r.v1 - SAME) out.push_back({cu0, cu1, cut.v1, r.v1});
    }
}

// Faces of one plane key, sorted by u0 so a face only looks at those that can overlap it;
// and the drawn ones joined into as few rectangles as it takes (for the shadow mesh).
struct PlaneList {
    std::vector<uint32_t> faces;
    float widest = 0;
    int axis = 0;
    int sign = 1;
    float c = 0;
    uint32_t index = 0;  // in first-seen order
    std::vector<Rect> joined;
    bool dirty = true;
};

// Joins rectangles of one plane that share a whole side into bigger ones: rows first, then
// rows of the same span on top of each other. A brick wall becomes a few rectangles around its
// openings, covering exactly what the bricks covered.
void Join(std::vector<Rect>& rects) {
    auto near = [](float a, float b) { return std::fabs(a - b) <= SAME * 10; };
    auto joinAlong = [&](bool rows) {
        std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) {
            const float a0 = rows ? a.v0 : a.u0, b0 = rows ? b.v0 : b.u0;
            const float a1 = rows ? a.v1 : a.u1, b1 = rows ? b.v1 : b.u1;
            const float as = rows ? a.u0 : a.v0, bs = rows ? b.u0 : b.v0;
            if (a0 != b0) return a0 < b0;
            if (a1 != b1) return a1 < b1;
            return as < bs;
        });
        size_t out = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            if (out > 0) {
                Rect& last = rects[out - 1];
                const bool sameSpan = rows ? near(last.v0, r.v0) && near(last.v1, r.v1)
                                           : near(last.u0, r.u0) && near(last.u1, r.u1);
                float& end = rows ? last.u1 : last.v1;
                const float start = rows ? r.u0 : r.v0;
                if (sameSpan && start <= end + SAME * 10) {
                    end = std::max(end, rows ? r.u1 : r.v1);
                    continue;
                }
            }
            rects[out++] = r;
        }
        rects.resize(out);
    };
    joinAlong(true);
    joinAlong(false);
}

Material::Shader ShaderOf(const Material* m) {
    return m ? m->shader : Material::Shader::Lit;
}

}  // namespace

// Every face of the merged renderers and which of them are drawn, kept while pieces leave one
// by one: a piece that leaves takes its faces out and brings back those of its neighbours
// that it alone was covering.
class StaticBatch::Record {
public:
    explicit Record(const glm::mat4& worldToBatch) : toBatch_(worldToBatch) {}

    void Add(const MeshRenderer& r, uint32_t source) {
        const Mesh& mesh = *r.SharedMesh();
        const glm::mat4 m = toBatch_ * r.GetTransform().LocalToWorldMatrix();
        const glm::mat3 m3(m);
        const glm::mat3 nm = glm::inverseTranspose(m3);
        const bool flip = glm::determinant(m3) < 0;
        const Color tint = r.ResolvedMainColor();
        const uint32_t base = static_cast<uint32_t>(verts_.size());
        const bool hasNormals = mesh.normals.size() == mesh.positions.size();
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            Vertex v;
            v.p = Vec3(m * glm::vec4(mesh.positions[i], 1.0f));
            const Vec3 n = hasNormals ? nm * mesh.normals[i] : Vec3(0, 1, 0);
            v.n = glm::dot(n, n) > 1e-20f ? glm::normalize(n) : Vec3(0, 1, 0);
            v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
            const Color mc = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            v.c = Color(tint.r * mc.r, tint.g * mc.g, tint.b * mc.b, tint.a * mc.a);
            verts_.push_back(v);
        }
        const size_t triCount = mesh.indices.size() / 3;
        firstFace_.push_back(static_cast<uint32_t>(faces_.size()));
        alive_.push_back(1);
        auto tri = [&](size_t t) {
            std::array<uint32_t, 3> x{base + mesh.indices[t * 3], base + mesh.indices[t * 3 + 1],
                                      base + mesh.indices[t * 3 + 2]};
            if (flip) std::swap(x[1], x[2]);  // a mirrored transform turns the winding over
            return x;
        };
        sourceTriangles_ += triCount;
        for (size_t t = 0; t < triCount;) {
            const auto a = tri(t);
            Face f;
            f.source = source;
            f.normal = FaceNormal(a);
            std::copy(a.begin(), a.end(), f.tri.begin());
            if (t + 1 < triCount) {
                const auto b = tri(t + 1);
                if (IsQuad(a, b, f.normal)) {
                    std::copy(b.begin(), b.end(), f.tri.begin() + 3);
                    f.triangles = 2;
                }
            }
            t += f.triangles;
            Classify(f);
            faces_.push_back(f);
        }
    }

    size_t SourceTriangles() const { return sourceTriangles_; }

    // Works out which faces are drawn and writes the merged mesh.
    void Build(Mesh& out) {
        IndexPlanes();
        visible_.assign(faces_.size(), 0);
        for (uint32_t fi = 0; fi < faces_.size(); ++fi) visible_[fi] = Visible(fi) ? 1 : 0;
        Emit(out);
    }

    // Takes a source out: its faces go, and the faces of others that it helped to cover are
    // looked at again. Emit writes the mesh afterwards.
    void Remove(uint32_t source) {
        if (source >= alive_.size() || !alive_[source]) return;
        alive_[source] = 0;
        const uint32_t end =
            source + 1 < firstFace_.size() ? firstFace_[source + 1] : static_cast<uint32_t>(faces_.size());
        auto look = [&](uint32_t g) {
            if (visible_[g] || !alive_[faces_[g].source]) return;
            visible_[g] = Visible(g) ? 1 : 0;
            if (visible_[g] && faces_[g].rect) planeOrder_[faces_[g].plane]->dirty = true;
        };
        for (uint32_t fi = firstFace_[source]; fi < end; ++fi) {
            const Face& f = faces_[fi];
            if (!f.rect) {
                auto it = shapes_.find(ShapeKey(f));
                if (it == shapes_.end()) continue;
                for (uint32_t g : it->second) look(g);
                continue;
            }
            if (visible_[fi]) planeOrder_[f.plane]->dirty = true;
            ForEachTouching(f, [&](uint32_t g) {
                look(g);
                return true;
            });
        }
    }

    // The shadow caster's mesh: the same surface as Emit's, with the rectangles of each plane
    // joined (a shadow map needs depth only: no colours, no seams between bricks), so the sun's
    // pass draws a fraction of the triangles.
    void EmitShadow(Mesh& out) {
        out.positions.clear();
        out.normals.clear();
        out.uvs.clear();
        out.colors.clear();
        out.indices.clear();
        for (PlaneList* plane : planeOrder_) {
            if (plane->dirty) {
                plane->joined.clear();
                for (uint32_t fi : plane->faces)
                    if (visible_[fi] && alive_[faces_[fi].source]) plane->joined.push_back(faces_[fi].r);
                Join(plane->joined);
                plane->dirty = false;
            }
            const int a = plane->axis, ua = (a + 1) % 3, va = (a + 2) % 3;
            Vec3 n(0);
            n[a] = static_cast<float>(plane->sign);
            for (const Rect& r : plane->joined) {
                const uint32_t base = static_cast<uint32_t>(out.positions.size());
                for (const auto& [u, v] : {std::pair{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}}) {
                    Vec3 p;
                    p[a] = plane->c;
                    p[ua] = u;
                    p[va] = v;
                    out.positions.push_back(p);
                    out.normals.push_back(n);
                }
                // Wound to face the way the faces did (u x v is +axis).
                if (plane->sign > 0)
                    out.indices.insert(out.indices.end(),
                                       {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    out.indices.insert(out.indices.end(),
                                       {base, base + 2, base + 1, base, base + 3, base + 2});
            }
        }
        for (uint32_t fi = 0; fi < faces_.size(); ++fi) {
            const Face& f = faces_[fi];
            if (f.rect || !visible_[fi] || !alive_[f.source]) continue;
            for (int i = 0; i < f.triangles * 3; ++i) {
                out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
                out.positions.push_back(verts_[f.tri[i]].p);
                out.normals.push_back(f.normal);
            }
        }
    }

    // The drawn faces of the sources still in, in the order they were added.
    void Emit(Mesh& out) {
        remap_.assign(verts_.size(), UINT32_MAX);
        out.positions.clear();
        out.normals.clear();
        out.uvs.clear();
        out.colors.clear();
        out.indices.clear();
        for (uint32_t fi = 0; fi < faces_.size(); ++fi)
            if (visible_[fi] && alive_[faces_[fi].source]) EmitOriginal(faces_[fi], out);
        remap_.clear();
        remap_.shrink_to_fit();
    }

private:
    // Calls fn(g) for each rectangle face g of a live or gone source lying against f (opposite
    // facing, touching, overlapping it), until fn returns false.
    template <class Fn>
    void ForEachTouching(const Face& f, Fn&& fn) const {
        for (int64_t dq = -1; dq <= 1; ++dq) {
            auto it = planes_.find(PlaneKey(f.axis, -f.sign, Quantise(f.c) + dq));
            if (it == planes_.end()) continue;
            const PlaneList& list = it->second;
            // The first face whose u0 can still reach this face.
            auto first = std::lower_bound(list.faces.begin(), list.faces.end(), f.r.u0 - list.widest,
                                          [&](uint32_t g, float u) { return faces_[g].r.u0 < u; });
            for (auto g = first; g != list.faces.end(); ++g) {
                const Face& o = faces_[*g];
                if (o.r.u0 >= f.r.u1) break;
                if (o.source == f.source || std::fabs(o.c - f.c) > StaticBatch::TOUCH_DISTANCE) continue;
                if (o.r.u1 <= f.r.u0 || o.r.v1 <= f.r.v0 || o.r.v0 >= f.r.v1) continue;
                if (!fn(*g)) return;
            }
        }
    }

    // Whether a face is drawn: not covered whole by faces of other live sources.
    bool Visible(uint32_t fi) {
        const Face& f = faces_[fi];
        if (!f.rect) return !MatchedOpposite(fi);
        left_.assign(1, f.r);
        bool tooMany = false;
        ForEachTouching(f, [&](uint32_t g) {
            const Face& o = faces_[g];
            if (!alive_[o.source]) return true;
            Subtract(left_, o.r, scratch_);
            // Too many bits left to follow: the face is drawn (never lost).
            if (scratch_.size() > MAX_PIECES_PER_FACE) {
                tooMany = true;
                return false;
            }
            left_.swap(scratch_);
            return !left_.empty();
        });
        // A face only partly covered is drawn whole: its covered part lies against the
        // other piece and can only be seen from inside it. Cutting it up would cost more
        // triangles than it saves.
        return tooMany || !left_.empty();
    }

    Vec3 FaceNormal(const std::array<uint32_t, 3>& t) const {
        const Vec3 n = glm::cross(verts_[t[1]].p - verts_[t[0]].p, verts_[t[2]].p - verts_[t[0]].p);
        const float len = glm::length(n);
        return len > 1e-12f ? n / len : Vec3(0);
    }

    // Two triangles sharing an edge in one plane.
    bool IsQuad(const std::array<uint32_t, 3>& a, const std::array<uint32_t, 3>& b, const Vec3& na) const {
        int shared = 0;
        for (uint32_t x : a)
            for (uint32_t y : b) shared += x == y;
        if (shared != 2) return false;
        const Vec3 nb = FaceNormal(b);
        return glm::dot(na, nb) > 0.9999f;
    }

    // Is the face a rectangle across an axis? Then it can be covered.
    void Classify(Face& f) const {
        int axis = -1;
        for (int a = 0; a < 3; ++a)
            if (std::fabs(f.normal[a]) > 0.9999f) axis = a;
        if (axis < 0 || f.triangles != 2) return;
        std::vector<uint32_t> corners;
        for (int i = 0; i < 6; ++i)
            if (std::find(corners.begin(), corners.end(), f.tri[i]) == corners.end())
                corners.push_back(f.tri[i]);
        if (corners.size() != 4) return;
        const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        float c = verts_[corners[0]].p[axis];
        Rect r{verts_[corners[0]].p[ua], verts_[corners[0]].p[ua], verts_[corners[0]].p[va],
               verts_[corners[0]].p[va]};
        for (uint32_t k : corners) {
            const Vec3& p = verts_[k].p;
            if (std::fabs(p[axis] - c) > SAME * 10) return;
            r.u0 = std::min(r.u0, p[ua]);
            r.u1 = std::max(r.u1, p[ua]);
            r.v0 = std::min(r.v0, p[va]);
            r.v1 = std::max(r.v1, p[va]);
        }
        // Every corner on a corner of the box around them.
        for (uint32_t k : corners) {
            const Vec3& p = verts_[k].p;
            const bool onU = std::fabs(p[ua] - r.u0) < SAME || std::fabs(p[ua] - r.u1) < SAME;
            const bool onV = std::fabs(p[va] - r.v0) < SAME || std::fabs(p[va] - r.v1) < SAME;
            if (!onU || !onV) return;
        }
        if (r.u1 - r.u0 < SAME || r.v1 - r.v0 < SAME) return;
        f.rect = true;
        f.axis = axis;
        f.sign = f.normal[axis] > 0 ? 1 : -1;
        f.c = c;
        f.r = r;
    }

    void IndexPlanes() {
        planes_.clear();
        planeOrder_.clear();  // in first-seen order, so nothing depends on the map's
        for (uint32_t i = 0; i < faces_.size(); ++i) {
            Face& f = faces_[i];
            if (!f.rect) {
                shapes_[ShapeKey(f)].push_back(i);
                continue;
            }
            const uint64_t key = PlaneKey(f.axis, f.sign, Quantise(f.c));
            auto [it, added] = planes_.try_emplace(key);
            PlaneList& list = it->second;
            if (added) {
                list.axis = f.axis;
                list.sign = f.sign;
                list.c = f.c;
                list.index = static_cast<uint32_t>(planeOrder_.size());
                planeOrder_.push_back(&list);
            }
            f.plane = list.index;
            list.faces.push_back(i);
            list.widest = std::max(list.widest, f.r.u1 - f.r.u0);
        }
        for (PlaneList* list : planeOrder_) {
            std::sort(list->faces.begin(), list->faces.end(), [&](uint32_t a, uint32_t b) {
                return faces_[a].r.u0 < faces_[b].r.u0 || (faces_[a].r.u0 == faces_[b].r.u0 && a < b);
            });
        }
    }

    // Corners of a face, rounded and sorted: two faces with the same key lie on each other.
    std::vector<int64_t> Corners(const Face& f) const {
        std::vector<std::array<int64_t, 3>> pts;
        for (int i = 0; i < f.triangles * 3; ++i) {
            const Vec3& p = verts_[f.tri[i]].p;
            std::array<int64_t, 3> q{Quantise(p.x), Quantise(p.y), Quantise(p.z)};
            if (std::find(pts.begin(), pts.end(), q) == pts.end()) pts.push_back(q);
        }
        std::sort(pts.begin(), pts.end());
        std::vector<int64_t> out;
        for (auto& q : pts) out.insert(out.end(), q.begin(), q.end());
        return out;
    }
    uint64_t ShapeKey(const Face& f) const {
        uint64_t h = 1469598103934665603ull;
        for (int64_t v : Corners(f)) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
        return h;
    }
    // A face lying exactly on an opposite face of another piece (the ends of two wedges).
    bool MatchedOpposite(uint32_t fi) const {
        const Face& f = faces_[fi];
        auto it = shapes_.find(ShapeKey(f));
        if (it == shapes_.end()) return false;
        const std::vector<int64_t> mine = Corners(f);
        for (uint32_t g : it->second) {
            const Face& o = faces_[g];
            if (g == fi || o.source == f.source || !alive_[o.source] ||
                glm::dot(o.normal, f.normal) > -0.999f)
                continue;
            if (Corners(o) == mine) return true;
        }
        return false;
    }

    uint32_t Out(uint32_t v, Mesh& out) {
        if (remap_[v] != UINT32_MAX) return remap_[v];
        const Vertex& x = verts_[v];
        out.positions.push_back(x.p);
        out.normals.push_back(x.n);
        out.uvs.push_back(x.uv);
        out.colors.push_back(x.c);
        remap_[v] = static_cast<uint32_t>(out.positions.size() - 1);
        return remap_[v];
    }
    void EmitOriginal(const Face& f, Mesh& out) {
        for (int i = 0; i < f.triangles * 3; ++i) out.indices.push_back(Out(f.tri[i], out));
    }
    glm::mat4 toBatch_;
    std::vector<Vertex> verts_;
    std::vector<Face> faces_;
    std::vector<uint32_t> firstFace_;  // per source
    std::vector<uint8_t> alive_;       // per source
    std::vector<uint8_t> visible_;     // per face
    std::vector<uint32_t> remap_;
    std::vector<Rect> left_, scratch_;
    size_t sourceTriangles_ = 0;
    // Looked up by key, never iterated.
    std::unordered_map<uint64_t, PlaneList> planes_;  // nodes stay put: planeOrder_ points at them
    std::vector<PlaneList*> planeOrder_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> shapes_;
};

StaticBatch::StaticBatch() = default;

StaticBatch::~StaticBatch() = default;

namespace {
uint64_t HandleKey(const Object& o) {
    const Handle h = o.GetHandle();
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}
}  // namespace

size_t StaticBatch::MergedTriangles() const {
    return mesh_ && SharedMesh() ? mesh_->TriangleCount() : 0;
}

void StaticBatch::OnCreate() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Static Batch";
        shadowMesh_ = std::make_shared<Mesh>();
        shadowMesh_->name = "Static Batch (shadow)";
    }
}

const Mesh* StaticBatch::ShadowCasterMesh() const {
    const Mesh* drawn = SharedMesh();
    return drawn && shadowMesh_ && !shadowMesh_->indices.empty() ? shadowMesh_.get() : drawn;
}

void StaticBatch::OnEnable() {
    MeshRenderer::OnEnable();
    MarkDirty();
}

void StaticBatch::OnDisable() {
    // While the batch is off its pieces draw themselves.
    ShowAll();
    SetMesh(nullptr);
    MeshRenderer::OnDisable();
}

void StaticBatch::OnDestroy() {
    ShowAll();
}

void StaticBatch::OnChildrenChanged() {
    // Usually a piece that left; Rebuild finds out and merges afresh when one came.
    Schedule(false);
}

void StaticBatch::MarkDirty() {
    Schedule(true);
}

void StaticBatch::Schedule(bool full) {
    if (IsDestroying()) return;
    if (full) fullPending_ = true;
    if (dirty_) return;
    dirty_ = true;
    DirtyList().emplace_back(this);
}

void StaticBatch::RebuildDirty() {
    std::vector<Ref<StaticBatch>> list;
    list.swap(DirtyList());
    for (const Ref<StaticBatch>& ref : list)
        if (StaticBatch* b = ref.Get(); b && b->dirty_) b->Rebuild();
}

bool StaticBatch::IsReleased(const SceneObject& piece) const {
    return releasedHandles_.count(HandleKey(piece)) > 0;
}

void StaticBatch::Release(SceneObject& object) {
    // The piece: the child of the batch's object that holds `object`.
    Transform* t = &object.transform;
    while (t && t->Parent() != &GetTransform()) t = t->Parent();
    if (!t) return;
    SceneObject& piece = t->Owner();
    if (!releasedHandles_.insert(HandleKey(piece)).second) return;
    released_.emplace_back(&piece);
    for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(true))
        if (r->Batch() == this) r->SetBatch(nullptr);
    crumbling_ = true;
    Schedule(false);
}

void StaticBatch::ShowAll() {
    for (const Source& s : sources_)
        if (MeshRenderer* r = s.renderer.Get(); r && r->Batch() == this) r->SetBatch(nullptr);
    sources_.clear();
    pieces_.clear();
    record_.reset();
    liveSources_ = 0;
    mergedRenderers_ = 0;
}

bool StaticBatch::Compatible(const MeshRenderer& r) const {
    const Material* mine = SharedMaterial();
    const Material* theirs = r.SharedMaterial();
    if (theirs && theirs->IsTransparent()) return false;
    if (ShaderOf(mine) != ShaderOf(theirs)) return false;
    if ((mine ? mine->texture : std::string()) != (theirs ? theirs->texture : std::string())) return false;
    return r.castShadows == castShadows;
}

bool StaticBatch::StillMerged(const Source& s) const {
    const MeshRenderer* r = s.renderer.Get();
    const SceneObject* piece = s.piece.Get();
    return r && piece && r->Batch() == this && r->IsActiveAndEnabled() && !r->IsDestroying() &&
           piece->transform.Parent() == &GetTransform() && piece->ActiveInHierarchy() &&
           !piece->IsDestroying();
}

void StaticBatch::Rebuild() {
    dirty_ = false;
    if (!mesh_) OnCreate();
    if (!IsActiveAndEnabled() || IsDestroying()) {
        ShowAll();
        return;
    }
    const bool full = fullPending_ || !record_;
    fullPending_ = false;
    if (!full && RemoveLeavers()) {
        ++partialRebuilds_;
        return;
    }
    FullRebuild();
    ++fullRebuilds_;
}

bool StaticBatch::RemoveLeavers() {
    bool removed = false;
    for (size_t i = 0; i < sources_.size(); ++i) {
        Source& s = sources_[i];
        if (!s.merged || StillMerged(s)) continue;
        s.merged = false;
        --liveSources_;
        sourceTriangles_ -= s.triangles;
        if (MeshRenderer* r = s.renderer.Get(); r && r->Batch() == this) r->SetBatch(nullptr);
        record_->Remove(static_cast<uint32_t>(i));
        removed = true;
    }
    // A child the last full build did not know: it has to be merged in.
    int known = 0;
    for (const Ref<SceneObject>& p : pieces_)
        if (const SceneObject* o = p.Get(); o && o->transform.Parent() == &GetTransform()) ++known;
    if (known != GetTransform().ChildCount()) return false;
    if (removed) {
        record_->Emit(*mesh_);
        mesh_->RecalculateBounds();
        record_->EmitShadow(*shadowMesh_);
        shadowMesh_->RecalculateBounds();
        SetMesh(mesh_->indices.empty() ? nullptr : mesh_);
    }
    mergedRenderers_ = liveSources_;
    // Mostly gone: the record is bigger than a fresh merge of what is left.
    if (static_cast<size_t>(liveSources_) * 2 < sources_.size()) record_.reset();
    return true;
}

void StaticBatch::ForgetReleasedGone() {
    // Released pieces that are gone or have left need no record.
    std::erase_if(released_, [this](const Ref<SceneObject>& r) {
        const SceneObject* o = r.Get();
        return !o || o->transform.Parent() != &GetTransform();
    });
    releasedHandles_.clear();
    for (const Ref<SceneObject>& r : released_) releasedHandles_.insert(HandleKey(*r.Get()));
}

void StaticBatch::FullRebuild() {
    ForgetReleasedGone();
    std::vector<MeshRenderer*> merged;
    std::vector<SceneObject*> pieceOf;
    pieces_.clear();
    for (Transform* child : GetTransform().Children()) {
        SceneObject& piece = child->Owner();
        pieces_.emplace_back(&piece);
        if (!piece.ActiveInHierarchy() || piece.IsDestroying() || IsReleased(piece)) continue;
        for (MeshRenderer* r : piece.GetComponentsInChildren<MeshRenderer>(false)) {
            if (dynamic_cast<StaticBatch*>(r) || (r->Batch() && r->Batch() != this)) continue;
            if (!r->IsActiveAndEnabled() || r->IsDestroying() || !r->SharedMesh()) continue;
            if (r->SharedMesh()->indices.empty() || !Compatible(*r)) continue;
            merged.push_back(r);
            pieceOf.push_back(&piece);
        }
    }
    // Show what is no longer merged, hide what is.
    std::unordered_set<const MeshRenderer*> keep(merged.begin(), merged.end());  // looked up only
    for (const Source& s : sources_)
        if (MeshRenderer* r = s.renderer.Get(); r && r->Batch() == this && !keep.count(r))
            r->SetBatch(nullptr);
    sources_.clear();
    auto record = std::make_unique<Record>(GetTransform().WorldToLocalMatrix());
    for (size_t i = 0; i < merged.size(); ++i) {
        record->Add(*merged[i], static_cast<uint32_t>(i));
        merged[i]->SetBatch(this);
        sources_.push_back({Ref<MeshRenderer>(merged[i]), Ref<SceneObject>(pieceOf[i]),
                            merged[i]->SharedMesh()->TriangleCount(), true});
    }
    record->Build(*mesh_);
    mesh_->RecalculateBounds();
    record->EmitShadow(*shadowMesh_);
    shadowMesh_->RecalculateBounds();
    liveSources_ = mergedRenderers_ = static_cast<int>(merged.size());
    sourceTriangles_ = record->SourceTriangles();
    SetMesh(mesh_->indices.empty() ? nullptr : mesh_);
    // A building that has started to crumble keeps the record for the pieces that follow.
    if (crumbling_)
        record_ = std::move(record);
    else
        record_.reset();
}

RUBBLE_TYPE(StaticBatch, "StaticBatch", engine::MeshRenderer) {}

}  // namespace engine

#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderWorld.h"

namespace engine {

std::string MeshRenderer::MeshName() const {
    return mesh_ && Mesh::Builtin(mesh_->name) == mesh_.get() ? mesh_->name : std::string();
}

void MeshRenderer::SetMeshName(const std::string& name) {
    mesh_ = name.empty() ? nullptr : MeshLibrary::Builtin(name);
    RenderWorld::Get().BoundsChanged(*this);
    if (!name.empty() && !mesh_) {
        std::string known;
        for (const std::string& n : Mesh::BuiltinNames()) known += (known.empty() ? "" : ", ") + n;
        // While content is read this lands at the "mesh" field, with its file and JSON path.
        ReadContext::ReportProblem(Log::Join("MeshRenderer on \"", Owner().name,
                                             "\": no built-in mesh named \"", name, "\" (known: ", known,
                                             ")"));
    }
}

void MeshRenderer::SetMesh(std::shared_ptr<const engine::Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Its box changed where it stands (a merged mesh is rebuilt in place, then set again).
    RenderWorld::Get().BoundsChanged(*this);
}

engine::Bounds MeshRenderer::Bounds() const {
    const engine::Mesh* m = SharedMesh();
    if (!m) return engine::Bounds(GetTransform().Position(), Vec3(0));
    return m->bounds.Transformed(GetTransform().LocalToWorldMatrix());
}

RUBBLE_TYPE(MeshRenderer, "MeshRenderer", Renderer) {
    type.Property("mesh", &MeshRenderer::MeshHandle, &MeshRenderer::SetMesh);
}

}  // namespace engine

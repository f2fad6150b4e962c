#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"

namespace engine {

void MeshRenderer::SetMeshName(const std::string& name) {
    generated_.reset();
    meshName_ = name;
    builtin_ = name.empty() ? nullptr : Mesh::Builtin(name);
    if (!name.empty() && !builtin_) {
        std::string known;
        for (const std::string& n : Mesh::BuiltinNames()) known += (known.empty() ? "" : ", ") + n;
        // While content is read this lands at the "mesh" field, with its file and JSON path.
        ReadContext::ReportProblem(Log::Join("MeshRenderer on \"", Owner().name,
                                             "\": no built-in mesh named \"", name, "\" (known: ", known,
                                             ")"));
    }
}

void MeshRenderer::SetMesh(std::shared_ptr<const engine::Mesh> mesh) {
    generated_ = std::move(mesh);
    meshName_.clear();
    builtin_ = nullptr;
}

engine::Bounds MeshRenderer::Bounds() const {
    const engine::Mesh* m = SharedMesh();
    if (!m) return engine::Bounds(GetTransform().Position(), Vec3(0));
    return m->bounds.Transformed(GetTransform().LocalToWorldMatrix());
}

RUBBLE_TYPE(MeshRenderer, "MeshRenderer", Renderer) {
    type.Property("mesh", &MeshRenderer::MeshName, &MeshRenderer::SetMeshName);
}

}  // namespace engine

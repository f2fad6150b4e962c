#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with a material at its object's transform. In content, "mesh" is a built-in
// name ("cube", "sphere", ... see Mesh) or a declared shape ({"box": [2, 1, 3]}, see
// MeshLibrary); code may also give it a mesh it made.
class MeshRenderer : public Renderer {
public:
    static void RegisterType();
    Kind RendererKind() const override { return Kind::Mesh; }

    // The built-in mesh's name ("" with a declared or generated mesh, or none).
    std::string MeshName() const;
    // Picks a built-in mesh; an unknown name leaves no mesh and logs an error.
    void SetMeshName(const std::string& name);
    // Draws a mesh made in code or declared in content (shared: several renderers may show
    // one mesh, and renderers of one mesh and material are drawn together).
    void SetMesh(std::shared_ptr<const engine::Mesh> mesh);
    std::shared_ptr<const engine::Mesh> MeshHandle() const { return mesh_; }
    // What is drawn; null when nothing is set.
    const engine::Mesh* SharedMesh() const { return mesh_.get(); }
    // What a shadow map draws for it: the same surface, maybe in fewer triangles.
    virtual const engine::Mesh* ShadowCasterMesh() const { return SharedMesh(); }

    // The mesh's box moved by the object's transform.
    engine::Bounds Bounds() const override;

private:
    std::shared_ptr<const engine::Mesh> mesh_;
};

}  // namespace engine

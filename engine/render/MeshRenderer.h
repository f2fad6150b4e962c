#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with a material at its object's transform: a built-in mesh by name
// ("cube", "sphere", ... see Mesh) or a mesh generated in code.
class MeshRenderer : public Renderer {
public:
    static void RegisterType();
    Kind RendererKind() const override { return Kind::Mesh; }

    // The built-in mesh's name ("" with a generated mesh or none).
    std::string MeshName() const { return meshName_; }
    // Picks a built-in mesh; an unknown name leaves no mesh and logs an error.
    void SetMeshName(const std::string& name);
    // Draws a mesh made in code (shared: several renderers may show one mesh).
    void SetMesh(std::shared_ptr<const engine::Mesh> mesh);
    // What is drawn; null when nothing is set.
    const engine::Mesh* SharedMesh() const { return generated_ ? generated_.get() : builtin_; }

    // The mesh's box moved by the object's transform.
    engine::Bounds Bounds() const override;

private:
    std::string meshName_;
    const engine::Mesh* builtin_ = nullptr;
    std::shared_ptr<const engine::Mesh> generated_;
};

}  // namespace engine

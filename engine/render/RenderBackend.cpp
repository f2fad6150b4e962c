/*
 * Owns the one installed backend in a function-local static, created on first use. Install and
 * Current hand out plain pointers that stay owned here, so they dangle after the next Install or
 * Uninstall.
 */
#include "engine/render/RenderBackend.h"

#include <vector>

#include "engine/render/Texture.h"

namespace engine {

namespace {
std::unique_ptr<RenderBackend>& Slot() {
    static std::unique_ptr<RenderBackend> backend;
    return backend;
}
}  // namespace

std::shared_ptr<const Texture> RenderBackend::RenderPicture(const PictureView& view) {
    return std::make_shared<Texture>(view.width, view.height, std::vector<uint8_t>());
}

RenderBackend* RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    Slot() = std::move(backend);
    return Slot().get();
}

RenderBackend* RenderBackend::Current() {
    return Slot().get();
}

void RenderBackend::Uninstall() {
    Slot().reset();
}

}  // namespace engine

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::unique_ptr<RenderBackend>& Slot() {
    static std::unique_ptr<RenderBackend> backend;
    return backend;
}
}  // namespace

RenderBackend* RenderBackend::Install(std::unique_ptr<RenderBackend> backend) {
    Slot() = std::move(backend);
    return Slot().get();
}

RenderBackend* RenderBackend::Current() { return Slot().get(); }

void RenderBackend::Uninstall() { Slot().reset(); }

}  // namespace engine

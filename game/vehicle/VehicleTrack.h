#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class MaterialPropertyBlock;
class Renderer;
}  // namespace engine

namespace game {

class Vehicle;

// Scrolls a caterpillar track's texture with the vehicle's speed: the float "_Offset" of the
// renderer on the same object, through its property block (the track material is shared).
class VehicleTrack : public engine::Component {
public:
    static void RegisterType();
    static constexpr const char* OFFSET_PROPERTY = "_Offset";

    // Texture scroll per second at the vehicle's top speed.
    float speedMax = 0;

    VehicleTrack();
    ~VehicleTrack() override;

    game::Vehicle* Vehicle() const { return vehicle.Get(); }
    engine::Renderer* Renderer() const { return renderer.Get(); }
    // Accumulated offset: it only falls (the vehicle never reverses) and is never wrapped.
    float Offset() const { return offset; }
    // The block written to the renderer, made on first use from the renderer's own overrides.
    engine::MaterialPropertyBlock& MPB();

    void OnCreate() override;
    void OnFrame() override;

private:
    engine::Ref<game::Vehicle> vehicle;
    engine::Ref<engine::Renderer> renderer;
    float offset = 0;
    std::unique_ptr<engine::MaterialPropertyBlock> mpb;
};

}  // namespace game

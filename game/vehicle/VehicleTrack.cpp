/*
 * Turns the vehicle's share of its top speed into a scroll offset and writes it to the renderer
 * each frame. OnCreate must have found the vehicle and the renderer first: without a vehicle the
 * offset stands still, without a renderer nothing is written.
 */
#include "game/vehicle/VehicleTrack.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/Vehicle.h"

namespace game {

VehicleTrack::VehicleTrack() = default;
VehicleTrack::~VehicleTrack() = default;

void VehicleTrack::OnCreate() {
    vehicle = GetComponentInParent<game::Vehicle>();
    renderer = GetComponent<engine::Renderer>();
}

engine::MaterialPropertyBlock& VehicleTrack::MPB() {
    if (!mpb) {
        mpb = std::make_unique<engine::MaterialPropertyBlock>();
        // Other overrides on the renderer (a tint) survive the scrolling.
        if (const engine::Renderer* r = renderer.Get()) r->GetPropertyBlock(*mpb);
    }
    return *mpb;
}

void VehicleTrack::OnFrame() {
    const game::Vehicle* v = vehicle.Get();
    const float ratio = v ? v->SpeedPercent() : 0.0f;
    // At half speed with speedMax 2, a frame of 0.02 s takes 0.02 * 2 * 0.5 = 0.02 off the offset.
    offset -= engine::Time::DeltaTime() * speedMax * ratio;
    engine::MaterialPropertyBlock& block = MPB();
    block.SetFloat(OFFSET_PROPERTY, offset);
    if (engine::Renderer* r = renderer.Get()) r->SetPropertyBlock(block);
}

RUBBLE_TYPE(VehicleTrack, "VehicleTrack", engine::Component) {
    type.Field("speedMax", &VehicleTrack::speedMax);
}

}  // namespace game

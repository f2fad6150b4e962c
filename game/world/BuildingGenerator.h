#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
class ReadContext;
}

namespace game {

// Builds a pre-broken building from a few numbers when its node is loaded:
//
//   {"name": "House 3", "position": [12, 0, 30],
//    "components": [{"type": "Building", "buildingData": "data/buildings/brick_house",
//                    "debrisData": "data/debris/brick", "resourceAmount": 40}],
//    "generate": {"kind": "Building", "style": "BrickHouse", "footprint": [8, 6], "floors": 2,
//                 "seed": 3}}
//
// Every generated child is one fragment: a box collider on the "Building" layer, a kinematic
// body, a mesh renderer (a unit "cube" or "wedge" scaled to the piece, so all fragments share
// two meshes and draw instanced once they leave the building's merged mesh) and a
// BuildingFrag. Colours come from a small set of shared materials under
// data/materials/buildings/, a shade drawn per fragment. The same parameters and seed give the
// same building, on every machine.
//
// Parameters: "style" (see Styles), "footprint" [width along x, depth along z] in metres,
// "floors" (whole number, 1 or more), "seed" (whole number), and optionally "floorHeight"
// (metres), "piece" [length, height, depth] (the style's brick, panel, board or picket) and
// "roofPitch" (degrees, pitched roofs). Bad values are content errors at their field.
class BuildingGenerator {
public:
    static constexpr const char* KIND = "Building";
    // One building of more fragments than this is refused: it would not load in a frame.
    static constexpr int MAX_FRAGMENTS = 20000;

    // Makes the generator known to the content loader under KIND.
    static void Register();
    // Appends the fragment nodes for `params` (the node's "generate" object) to `children`.
    // False, with every problem reported through ctx at its field, when a value is bad.
    static bool Generate(const nlohmann::json& params, nlohmann::json& children, engine::ReadContext& ctx);
    // "BrickHouse", "Flats", "Fence", "WaterTower", "Shed".
    static const std::vector<std::string>& Styles();
    // The content path of a shared building material: "data/materials/buildings/brick_2".
    static std::string MaterialPath(const std::string& family, int shade);
};

}  // namespace game

#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The game's one seeded generator (xoshiro128**): the same seed gives the same game on
// every machine, which a standard-library distribution does not promise.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint32_t NextU32();
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Floats: both ends included. Integers: the upper end excluded (min when max <= min).
    static float Range(float min, float max);
    static int Range(int min, int max);
    static glm::vec3 InsideUnitSphere();
    static glm::vec3 OnUnitSphere();
    static glm::vec2 InsideUnitCircle();
    static glm::quat Rotation();

private:
    static inline uint32_t s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
};

}  // namespace engine

#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_test {

// The vehicle fixture with templates written in the test: Tpl keeps each alive for the test.
class WeaponsTest : public VehicleTest {
protected:
    void TearDown() override {
        VehicleTest::TearDown();
        tpls.clear();
    }
    const engine::Template* Tpl(const nlohmann::json& root) {
        tpls.push_back(std::make_unique<engine::Template>("templates/test_" + std::to_string(tpls.size()),
                                                          "weapons-test.json", root));
        return tpls.back().get();
    }
    // A bullet: a small sphere on the "Bullet" layer with a body that ignores gravity.
    static nlohmann::json BulletJson(int damage, float radius,
                                     const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json bullet = {{"type", "Bullet"}, {"damage", damage}, {"radius", radius}};
        for (auto it = extra.begin(); it != extra.end(); ++it) bullet[it.key()] = it.value();
        return {{"name", "Bullet"},
                {"layer", "Bullet"},
                {"components",
                 {{{"type", "SphereCollider"}, {"radius", 0.1}},
                  {{"type", "RigidBody"}, {"useGravity", false}, {"collisionDetectionMode", "Continuous"}},
                  bullet}}};
    }
    // An empty object at a world position.
    static SceneObject* Point(const std::string& name, const Vec3& at, engine::Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform.SetPosition(at);
        return o;
    }

    // Where `sound` plays right now, one entry per unit.
    static std::vector<Vec3> Playing(const game::AudioData* sound) {
        std::vector<Vec3> at;
        for (const auto& ref : game::AudioManager::Instance()->AudioUnits())
            if (game::AudioUnit* u = ref.Get(); u && u->AudioData() == sound && u->IsPlaying())
                at.push_back(u->Position());
        return at;
    }

    std::vector<std::unique_ptr<engine::Template>> tpls;
};

}  // namespace vehicle_test

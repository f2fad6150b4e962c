// The shipped maps as a player meets them: what their bombs can reach, where their people
// stand, and what burns or smokes in them.

#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BuildingData.h"
#include "game/fx/FXCharacter.h"
#include "game/fx/FXParticleSystemEmitter.h"
#include "game/vehicle/Bomb.h"
#include "game/world/Building.h"
#include "game/world/BuildingFrag.h"
#include "tests/game/ui/UiFixture.h"

namespace {

class ShippedMapsTest : public ui_test::UiFixture {
protected:
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> found;
        for (engine::SceneObject* root : engine::SceneManager::ActiveScene().Roots())
            for (T* c : root->GetComponentsInChildren<T>()) found.push_back(c);
        return found;
    }
    // The building a fragment's collider belongs to when that building counts towards progress.
    static const game::Building* CountedBuildingOf(engine::Collider* c) {
        engine::SceneObject& o = c->Owner();
        if (!o.GetComponent<game::BuildingFrag>()) return nullptr;
        const game::Building* b = o.GetComponentInParent<game::Building>();
        return b && b->BuildingData() && b->BuildingData()->level > 0 ? b : nullptr;
    }
};

TEST_F(ShippedMapsTest, BombsPeopleAndFiresStandWhereTheyBelong) {
    for (const char* map : {"scenes/map_1", "scenes/map_2"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(engine::SceneManager::LoadNow(map));
        Frames(2);  // the bodies are in the physics world

        // A bomb knocks fragments loose for good, and a loose fragment never counts as destroyed:
        // next to a counted building it would take the clear out of reach.
        const auto bombs = All<game::Bomb>();
        EXPECT_GE(bombs.size(), 2u);
        for (game::Bomb* bomb : bombs) {
            const engine::Vec3 at = bomb->GetTransform().Position();
            int scenery = 0;
            for (engine::Collider* c : engine::Physics::OverlapSphere(at, bomb->radius)) {
                if (const game::Building* b = CountedBuildingOf(c))
                    ADD_FAILURE() << bomb->Owner().name << " reaches " << b->Owner().name;
                else if (c->Owner().GetComponent<game::BuildingFrag>())
                    ++scenery;
            }
            EXPECT_GT(scenery, 0) << bomb->Owner().name << " has something to knock down";
        }

        // People stand in the open, not inside a building.
        const auto people = All<game::FXCharacter>();
        EXPECT_GE(people.size(), 3u);
        for (game::FXCharacter* person : people) {
            const engine::Vec3 at = person->GetTransform().Position() + engine::Vec3(0, 1, 0);
            for (engine::Collider* c : engine::Physics::OverlapSphere(at, 1.0f))
                EXPECT_EQ(c->Owner().GetComponent<game::BuildingFrag>(), nullptr)
                    << person->Owner().name << " stands in " << c->Owner().name;
        }

        // Fires and chimneys smoke for a while now and then.
        EXPECT_GE(All<game::FXParticleSystemEmitter>().size(), 2u);
    }
}

}  // namespace

/*
 * Builds a small playable world for the tests out of JSON and steps it at a fixed rate. SetUp
 * prepares the shared data, sounds and quality level on top of the core fixture, but spawns
 * nothing. A test then composes nodes with Fragment and BuildingNode and hands them to SpawnGame,
 * which wraps them in the game root, or to SpawnJson for anything else. Both go through a template
 * that the fixture keeps until TearDown. The area and building lookups start from `game`, so
 * SpawnGame has to come before them, and Frames then moves everything forward.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalData.h"
#include "game/core/PlayerData.h"
#include "game/core/QualityData.h"
#include "game/core/VehicleCategory.h"
#include "game/core/VehicleData.h"
#include "game/world/Building.h"
#include "game/world/BuildingArea.h"
#include "game/world/BuildingFrag.h"
#include "tests/game/core/CoreFixture.h"

namespace world_test {

using nlohmann::json;
// Sixty steps make one second, so the tests can turn frame counts into times.
constexpr float DT = 1.0f / 60.0f;

// A fragment node: collider on "Building", kinematic body, renderer, BuildingFrag.
inline json Fragment(const engine::Vec3& position, bool body = true) {
    // The explicit array keeps the component list a list even while it holds a single entry.
    json components = json::array({json{{"type", "BoxCollider"}}});
    // Without `body` the fragment keeps its collider but has no rigid body of its own.
    if (body) components.push_back({{"type", "RigidBody"}, {"isKinematic", true}});
    components.push_back(
        {{"type", "MeshRenderer"}, {"mesh", "cube"}, {"sharedMaterial", "data/materials/buildings/brick_0"}});
    components.push_back({{"type", "BuildingFrag"}});
    return {{"name", "Frag"},
            {"layer", "Building"},
            {"position", {position.x, position.y, position.z}},
            {"scale", {0.5, 0.5, 0.5}},
            {"components", components}};
}

// A row of `count` fragments, 0.5 m apart along x at height 0.25, 20 m above nothing else.
inline json BuildingNode(const std::string& name, const std::string& data, int count, int resourceAmount,
                         const engine::Vec3& at = engine::Vec3(0), json extra = json::object()) {
    json building = {{"type", "Building"},
                     {"buildingData", data},
                     {"debrisData", "data/debris/brick"},
                     {"resourceAmount", resourceAmount}};
    // The extra keys are written last, so they replace a default of the same name, such as
    // "debrisData", as well as adding new ones.
    for (auto it = extra.begin(); it != extra.end(); ++it) building[it.key()] = it.value();
    json children = json::array();
    for (int i = 0; i < count; ++i)
        children.push_back(Fragment(engine::Vec3(0.5f * static_cast<float>(i), 0.25f, 0)));
    return {
        {"name", name}, {"position", {at.x, at.y, at.z}}, {"components", {building}}, {"children", children}};
}

// The shipped content, a fresh runtime and a game root as the level has it: a GameManager with
// "Vehicle Area", "Item Area", "Debris Area", "FX Area" and "Building Area" under it.
class WorldFixture : public core_test::CoreFixture {
protected:
    void SetUp() override {
        // The base comes first, because the lines below already use the assets and the data
        // manager.
        CoreFixture::SetUp();
        // A fixed seed gives engine::Random the same sequence in every run.
        engine::Random::Seed(1234);
        // The two entries differ only in level, 1 against 0, so a difference in a test's outcome
        // comes from the level alone.
        counted = AddBuildingData("test/buildings/counted", 1, 30, 5);
        scenery = AddBuildingData("test/buildings/scenery", 0, 30, 5);
        global = game::DataManager::GlobalData();
        ASSERT_NE(global, nullptr);
        // These are writes to the data manager's own object, not to a copy. The known range and a
        // multiplier of 1 let tests work out scales and resource counts by hand.
        global->buildingFragScaleRange = engine::Vec2(0.5f, 1.0f);
        global->resourceCountMul = 1;
        // The tests bring their own vehicles: the controller spawns none of the catalogue's.
        if (game::VehicleData* roller = game::DataManager::VehicleCategory()->Item("Roller"))
            roller->vehiclePrefab = nullptr;
        SetQuality(game::QualityData::QualityLevelType::Medium);
        stress = engine::Assets::Load<game::AudioData>("data/audio/stress");
        breakSound = engine::Assets::Load<game::AudioData>("data/audio/break");
        crunch = engine::Assets::Load<game::AudioData>("data/audio/crunch");
        hitMarker = engine::Assets::Load<game::AudioData>("data/audio/hit_marker");
        // A missing sound stops the test here, instead of making a later count of playing units
        // compare against null.
        ASSERT_TRUE(stress && breakSound && crunch && hitMarker);
    }
    void TearDown() override {
        // The fixture's templates go before the base is torn down, in the reverse order of SetUp.
        tpls_.clear();
        CoreFixture::TearDown();
    }

    game::BuildingData* AddBuildingData(const std::string& path, int level, int fragHp, int moneyPerBrick) {
        auto data = std::make_unique<game::BuildingData>();
        data->level = level;
        data->fragHp = fragHp;
        data->moneyPerBrick = moneyPerBrick;
        data->material = engine::Assets::Load<engine::Material>("data/materials/resource_concrete");
        // The raw pointer is read before the move empties `data`. Ownership passes to Assets, so
        // callers may change the entry but must not delete it.
        game::BuildingData* raw = data.get();
        engine::Assets::AddAsset(path, std::move(data));
        return raw;
    }
    // Also the saved option: a game controller applies the saved level before its first frame.
    static void SetQuality(game::QualityData::QualityLevelType level) {
        game::DataManager::QualityData()->SetQualityLevel(level);
        game::DataManager::PlayerData()->qualityLevel = level;
    }

    engine::SceneObject* SpawnJson(const json& node, engine::Transform* parent = nullptr) {
        // The list only grows during a test, so its size gives each template a new name:
        // templates/test_0, then templates/test_1. Holding them by unique_ptr keeps their
        // addresses fixed when the vector reallocates.
        tpls_.push_back(std::make_unique<engine::Template>("templates/test_" + std::to_string(tpls_.size()),
                                                           "test.json", node));
        return engine::Spawn(tpls_.back().get(), parent);
    }
    // The game root with the buildings under its building area.
    engine::SceneObject* SpawnGame(const json& buildings = json::array(),
                                   const json& vehicleArea = json::array()) {
        // Both parameters are used directly as "children" lists, so a single node has to be passed
        // inside an array.
        json root = {{"name", "Game"},
                     {"components", {{{"type", "GameManager"}}}},
                     {"children",
                      {{{"name", "Vehicle Area"}, {"children", vehicleArea}},
                       {{"name", "Item Area"}},
                       {{"name", "Debris Area"}, {"components", {{{"type", "DebrisArea"}}}}},
                       {{"name", "FX Area"}},
                       {{"name", "Building Area"},
                        {"components", {{{"type", "BuildingArea"}}}},
                        {"children", buildings}}}}};
        // Only the latest root is remembered. A second call leaves the earlier one in the scene,
        // and the lookups below no longer reach it.
        game = SpawnJson(root);
        return game;
    }
    // The result of Find is dereferenced at once, so the game must be spawned and the name must
    // exist under it.
    engine::Transform& Area(const char* name) { return *game->transform.Find(name); }
    // The index follows the order of the nodes given to SpawnGame.
    game::Building* BuildingAt(int index) {
        return Area("Building Area").GetChild(index)->Owner().GetComponent<game::Building>();
    }
    // The index counts the building's current children, so it matches the order in BuildingNode
    // only while none has been removed or moved.
    static game::BuildingFrag* Frag(game::Building* b, int index) {
        return b->GetTransform().GetChild(index)->Owner().GetComponent<game::BuildingFrag>();
    }

    // Sound units playing `sound` right now.
    static int Playing(const game::AudioData* sound) {
        int n = 0;
        game::AudioManager* m = game::AudioManager::Instance();
        // A reference may be empty, so each is resolved and tested before its unit is asked
        // anything.
        for (const auto& ref : m->AudioUnits())
            if (game::AudioUnit* u = ref.Get(); u && u->AudioData() == sound && u->IsPlaying()) ++n;
        return n;
    }
    // Either of the two sounds counts as a break, so tests need not know which one was drawn.
    int BreakSounds() const { return Playing(breakSound) + Playing(crunch); }
    // Every sound stops and its unit goes back to the pool.
    static void StopSounds() {
        for (const auto& ref : game::AudioManager::Instance()->AudioUnits())
            if (game::AudioUnit* u = ref.Get(); u && u->IsPlaying()) u->Stop();
    }

    static size_t CountObjects(const engine::SceneObject& o) {
        // Starting at one counts the object itself: a root with two childless children gives 3.
        size_t n = 1;
        for (engine::Transform* c : o.transform.Children()) n += CountObjects(c->Owner());
        return n;
    }
    // Every object of the active and survivor scenes.
    size_t ObjectsInWorld() {
        size_t n = 0;
        // Adding both scenes keeps the total unchanged when an object merely moves from one to the
        // other.
        for (engine::Scene* s : {&rt->ActiveScene(), &rt->SurvivorScene()})
            for (engine::SceneObject* r : s->Roots()) n += CountObjects(*r);
        return n;
    }
    void Frames(int n) { rt->RunFrames(n, DT); }

    engine::SceneObject* game = nullptr;
    // The data and sound pointers are borrowed; the fixture frees none of them.
    game::BuildingData* counted = nullptr;
    game::BuildingData* scenery = nullptr;
    game::GlobalData* global = nullptr;
    game::AudioData* stress = nullptr;
    game::AudioData* breakSound = nullptr;
    game::AudioData* crunch = nullptr;
    game::AudioData* hitMarker = nullptr;

private:
    std::vector<std::unique_ptr<engine::Template>> tpls_;
};

}  // namespace world_test

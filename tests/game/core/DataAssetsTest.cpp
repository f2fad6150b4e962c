/*
 * Checks the game's data assets in two ways: as the shipped content loads them through
 * DataManager, and as small catalogues built in code, where edge cases can be set exactly.
 * DataAssetsTest works with state that its tests share, namely the asset store, the content root
 * and the single DataManager instance. MapCategoryTest adds three maps and moves the active scene
 * between them, because the map lookups depend on it. The UpgradeInfo tests run without a fixture
 * and build their input with InfoOf. NodeHolder is a component through which a list of progress
 * nodes is read from JSON.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/scene/SceneManager.h"
#include "game/core/BuildingData.h"
#include "game/core/DataManager.h"
#include "game/core/GlobalData.h"
#include "game/core/MapCategory.h"
#include "game/core/PlayerData.h"
#include "game/core/PrefabCategory.h"
#include "game/core/ProgressNode.h"
#include "game/core/QualityData.h"
#include "game/core/UpgradeData.h"
#include "game/core/VehicleCategory.h"
#include "support/TestRegistration.h"
#include "tests/game/core/CoreFixture.h"

using core_test::CoreFixture;
namespace fs = std::filesystem;
using game::DataManager;
using game::MapCategory;
using game::MapData;
using game::UpgradeData;
using game::VehicleData;
using Type = game::UpgradeData::Type;

namespace {

class DataAssetsTest : public CoreFixture {};

TEST_F(DataAssetsTest, ShippedCatalogueLoadsWithoutProblems) {
    // The error count is global to Assets, so it is zeroed before Instance() loads anything. The
    // capture has to be open by then too, or lines logged during the load would be missed.
    engine::Assets::ResetErrorCount();
    engine::LogCapture cap;
    DataManager* dm = DataManager::Instance();
    ASSERT_NE(dm, nullptr);
    // The streamed message is evaluated only when the expectation fails, which means that the list
    // has an entry, so front() is not called on an empty list.
    EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
    EXPECT_EQ(engine::Assets::ErrorCount(), 0);
    ASSERT_NE(dm->prefabCategory, nullptr);
    // The five pointers from here on are dereferenced below, so a null has to end the test instead
    // of crashing it.
    ASSERT_NE(dm->globalData, nullptr);
    ASSERT_NE(dm->mapCategory, nullptr);
    ASSERT_NE(dm->vehicleCategory, nullptr);
    ASSERT_NE(dm->playerData, nullptr);
    ASSERT_NE(dm->qualityData, nullptr);
    // The static shortcuts must hand out the very objects the instance holds, not second copies.
    EXPECT_EQ(DataManager::GlobalData(), dm->globalData);
    EXPECT_EQ(DataManager::PlayerData(), dm->playerData);
    EXPECT_EQ(DataManager::QualityData(), dm->qualityData);
    EXPECT_EQ(DataManager::PrefabCategory(), dm->prefabCategory);
    EXPECT_EQ(DataManager::MapCategory(), dm->mapCategory);
    EXPECT_EQ(DataManager::VehicleCategory(), dm->vehicleCategory);

    // Tuning values the game relies on.
    const game::GlobalData& global = *dm->globalData;
    EXPECT_FLOAT_EQ(global.progressLerp, 3.0f);
    EXPECT_EQ(global.minMoneyPerCoin, 100);
    EXPECT_FLOAT_EQ(global.resourceCountMul, 1.0f);
    // The layer index is looked up by name, so the check holds whatever index the Building layer
    // has.
    EXPECT_TRUE(global.buildingLayerMask.Contains(engine::Layers::NameToLayer("Building")));
    EXPECT_NE(global.matDebris, nullptr);

    // Two maps in order of play, each with its scene path.
    const MapCategory& maps = *dm->mapCategory;
    ASSERT_EQ(maps.maps.size(), 2u);
    EXPECT_EQ(maps.First()->scene.path, "scenes/map_1");
    EXPECT_EQ(maps.maps[1]->scene.path, "scenes/map_2");

    // The vehicle a new game needs, with an upgrade of every kind, and a second vehicle.
    VehicleData* roller = dm->vehicleCategory->Item("Roller");
    ASSERT_NE(roller, nullptr);
    ASSERT_GE(dm->vehicleCategory->vehicles.size(), 2u);
    // Starts with no bits set, so the OR below ends up with exactly the kinds found in the
    // roller's upgrades.
    Type all{};
    for (const VehicleData::UpgradeInfo& info : roller->upgrades) {
        ASSERT_NE(info.data, nullptr);
        all |= info.Type();
        // Each value list runs parallel to the prices, one entry per level. With three prices, a
        // list of two values would leave level 3 without a value.
        for (const auto& value : info.valueInfos)
            EXPECT_EQ(value.values.size(), info.prices.size()) << info.data->name;
    }
    // The sum is 253. The bit 2 is missing from it because no kind has that number, as the codec
    // test further down shows. The exact match asks for each of the seven kinds and nothing
    // besides.
    EXPECT_EQ(static_cast<int>(all), 1 | 4 | 8 | 16 | 32 | 64 | 128);

    // Quality levels in level order, each with its profile.
    ASSERT_EQ(dm->qualityData->qualityInfos.size(), 4u);
    // Index and level must agree, from level 0 at index 0 to level 3 at index 3. A reordered list
    // fails here even if all four levels are present.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(dm->qualityData->qualityInfos[i].level), i);
        EXPECT_NE(dm->qualityData->qualityInfos[i].profile, nullptr);
    }

    // The delivered save data: owns the Roller, has reached the first map and starts on it.
    const game::PlayerData& player = *dm->playerData;
    ASSERT_EQ(player.vehicles.size(), 1u);
    EXPECT_EQ(player.vehicles[0].name, "Roller");
    EXPECT_EQ(player.vehicleIndex, 0);
    ASSERT_EQ(player.maps.size(), 1u);
    // The save refers to maps by name, so the names are compared with the catalogue's first map.
    // Renaming that map without changing the delivered save fails here.
    EXPECT_EQ(player.maps[0].name, maps.First()->name);
    EXPECT_EQ(player.levelName, maps.First()->name);

    auto* brick = engine::Assets::Load<game::BuildingData>("data/buildings/brick_house");
    ASSERT_NE(brick, nullptr);
    EXPECT_GE(brick->level, 1);
    EXPECT_GT(brick->fragHp, 0);
    EXPECT_NE(brick->material, nullptr);
}

// The manager's owner lives in the survivor scene, which replacing the active scene leaves alone.
// The same pointer before and after the switch, together with a single root in the survivor scene,
// shows that no second manager was made.
TEST_F(DataAssetsTest, InstanceIsMadeOnceAndSurvivesSceneSwitches) {
    DataManager* first = DataManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DataManager::instance.Get(), first);
    EXPECT_EQ(first->Owner().GetScene(), &rt->SurvivorScene());
    EXPECT_EQ(first->Owner().name, "SYS Data Manager");
    EXPECT_EQ(DataManager::Instance(), first);

    rt->ReplaceActiveScene("Map 2", "scenes/map_2");
    // One frame gives any work deferred by the switch a chance to run before the instance is
    // looked at again.
    rt->Frame(1 / 60.f);
    EXPECT_EQ(DataManager::Instance(), first);
    EXPECT_EQ(rt->SurvivorScene().Roots().size(), 1u);
}

// With no template to spawn from, Instance() gives null and logs the template's name. The static
// getters must pass that null on instead of dereferencing it.
TEST_F(DataAssetsTest, InstanceWithoutItsTemplateIsNullWithAnErrorLine) {
    const fs::path empty = root / "empty-content";
    fs::create_directories(empty);
    // Clearing comes first so that nothing loaded earlier can stand in for the template that the
    // empty directory lacks.
    engine::Assets::Clear();
    engine::Assets::SetContentRoot(empty.string());
    engine::LogCapture cap;
    EXPECT_EQ(DataManager::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains("SYS Data Manager"));
    EXPECT_EQ(DataManager::PlayerData(), nullptr);
    EXPECT_EQ(DataManager::MapCategory(), nullptr);
}

// Maps A, B, C made in code; the active scene is switched to each case's path.
class MapCategoryTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Name and path follow one pattern: map "B" gets the path "scenes/B", which is what a test
        // activates to select it.
        for (const char* n : {"A", "B", "C"}) {
            auto m = std::make_unique<MapData>();
            m->name = n;
            m->scene = engine::SceneRef(std::string("scenes/") + n);
            // The category holds raw pointers and owned keeps the maps alive. The pointer must be
            // taken before the move on the next line, which leaves m null.
            category.maps.push_back(m.get());
            owned.push_back(std::move(m));
        }
    }
    void Activate(const std::string& path) { rt->ReplaceActiveScene(path, path); }

    // Declared before category and therefore destroyed after it, so the pointers in the category
    // stay valid for as long as it exists.
    std::vector<std::unique_ptr<MapData>> owned;
    MapCategory category;
};

// Both lookups compare the maps' scene paths with the active one. Next() steps on from the match,
// so B gives C and C wraps round to A. Without a match it falls back to the first map, while
// Current() gives null.
TEST_F(MapCategoryTest, NextAndCurrentFollowTheActiveScene) {
    struct Case {
        const char* activePath;
        const char* next;
        const char* current;  // null: none
    };
    const Case cases[] = {
        {"scenes/A", "B", "A"},
        {"scenes/B", "C", "B"},
        {"scenes/C", "A", "C"},         // the last map wraps to the first
        {"scenes/menu", "A", nullptr},  // a scene of no map
        {"", "A", nullptr},
    };
    for (const Case& c : cases) {
        Activate(c.activePath);
        // Adds the active path to failure messages, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(c.activePath);
        ASSERT_NE(category.Next(), nullptr);
        EXPECT_EQ(category.Next()->name, c.next);
        if (c.current) {
            ASSERT_NE(category.Current(), nullptr);
            EXPECT_EQ(category.Current()->name, c.current);
        } else {
            EXPECT_EQ(category.Current(), nullptr);
        }
    }
}

// Item() compares the whole name, so a different case, a trailing space or an empty string gives
// null. An empty category also gives null from First(), Next() and Current(), so callers have to
// be ready for it.
TEST_F(MapCategoryTest, LookupsByNameAreExact) {
    EXPECT_EQ(category.First(), owned[0].get());
    EXPECT_EQ(category.Item("B"), owned[1].get());
    EXPECT_EQ(category.Item("b"), nullptr);
    EXPECT_EQ(category.Item("B "), nullptr);
    EXPECT_EQ(category.Item(""), nullptr);
    MapCategory empty;
    EXPECT_EQ(empty.First(), nullptr);
    Activate("scenes/A");
    EXPECT_EQ(empty.Next(), nullptr);
    EXPECT_EQ(empty.Current(), nullptr);
}

// The search stops at the first entry whose scene matches. The added map at index 3 shares its
// scene with index 0, so Current() gives "A" and Next() gives "B" at index 1. Had the later entry
// matched, Next() would have wrapped round to "A".
TEST_F(MapCategoryTest, ADuplicateSceneUsesItsFirstEntry) {
    owned.push_back(std::make_unique<MapData>());
    owned.back()->name = "A again";
    owned.back()->scene = engine::SceneRef("scenes/A");
    category.maps.push_back(owned.back().get());
    Activate("scenes/A");
    EXPECT_EQ(category.Current()->name, "A");
    EXPECT_EQ(category.Next()->name, "B");
}

TEST_F(DataAssetsTest, VehicleCategoryItemIsExact) {
    game::VehicleCategory category;
    VehicleData roller, tank;
    roller.name = "Roller";
    tank.name = "Tank";
    // The null in the middle is an entry without an asset. Item("Tank") has to step over it to
    // reach index 2, and a name that is not found passes it as well.
    category.vehicles = {&roller, nullptr, &tank};
    EXPECT_EQ(category.Item("Tank"), &tank);
    EXPECT_EQ(category.Item("Roller"), &roller);
    EXPECT_EQ(category.Item("roller"), nullptr);
    EXPECT_EQ(category.Item("Excavator"), nullptr);
}

VehicleData::UpgradeInfo InfoOf(std::vector<std::pair<Type, std::vector<float>>> entries) {
    VehicleData::UpgradeInfo info;
    for (auto& [type, values] : entries) {
        VehicleData::UpgradeInfo::ValueInfo v;
        v.type = type;
        v.values = values;
        info.valueInfos.push_back(v);
        info.prices.resize(values.size(), 100);
    }
    return info;
}

// Kinds are combined bitwise, so repeats change nothing: two Magnets stay 32, where a sum would
// give 64. No entries give 0.
TEST(UpgradeInfo, TypeIsTheOrOfItsEntries) {
    struct Case {
        std::vector<Type> kinds;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{Type::DamageMul, Type::UpgradablePart}, 24},
        {{Type::SpeedMul}, 1},
        {{Type::Magnet, Type::Magnet}, 32},
        {{Type::SpeedMul, Type::RotSpeedMul, Type::DamageMul, Type::UpgradablePart, Type::Magnet,
          Type::CartCapacity, Type::CartSize},
         253},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Type, std::vector<float>>> entries;
        for (Type t : c.kinds) entries.push_back({t, {1}});
        EXPECT_EQ(static_cast<int>(InfoOf(entries).Type()), c.expected);
    }
}

// Levels count from 1, so level 1 reads index 0 and level 3 reads index 2. The second DamageMul
// entry, all nines, shows that the search ends at the first match.
TEST(UpgradeInfo, GetValueTakesTheFirstExactKindAtItsLevel) {
    const auto info = InfoOf({{Type::DamageMul, {1.2f, 1.5f, 2.0f}},
                              {Type::UpgradablePart, {1, 2, 3}},
                              {Type::DamageMul, {9, 9, 9}}});
    engine::LogCapture cap;
    EXPECT_FLOAT_EQ(info.GetValue(Type::DamageMul, 1), 1.2f);
    EXPECT_FLOAT_EQ(info.GetValue(Type::DamageMul, 3), 2.0f);
    EXPECT_FLOAT_EQ(info.GetValue(Type::UpgradablePart, 2), 2.0f);
    EXPECT_TRUE(cap.Lines().empty());
}

// A result of 0 could also be a stored value, so the error line is what tells a missing kind from
// a real zero. Both are checked.
TEST(UpgradeInfo, GetValueOfAMissingKindLogsAndGivesZero) {
    const auto info = InfoOf({{Type::DamageMul, {1.2f, 1.5f}}});
    engine::LogCapture cap;
    EXPECT_EQ(info.GetValue(Type::CartCapacity, 2), 0.0f);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_TRUE(cap.Contains("Upgrade data type not found in this upgrade info"));
    // A combination only matches an entry of that same combination.
    cap.Clear();
    EXPECT_EQ(info.GetValue(Type::DamageMul | Type::UpgradablePart, 1), 0.0f);
    EXPECT_TRUE(cap.Contains("Upgrade data type not found in this upgrade info"));
    const auto combined = InfoOf({{Type::DamageMul | Type::UpgradablePart, {7}}});
    EXPECT_FLOAT_EQ(combined.GetValue(Type::DamageMul | Type::UpgradablePart, 1), 7.0f);
}

// Valid levels run from 1 to the number of values, here 1 and 2. Level 0 would be index -1 and
// level 3 index 2, each just outside the list, so both bounds are probed at their edge as well as
// far beyond it.
TEST(UpgradeInfo, GetValueOutsideTheLevelsLogsAndGivesZero) {
    const auto info = InfoOf({{Type::SpeedMul, {1.1f, 1.2f}}});
    for (int level : {0, 3, -1, 100}) {
        // A new capture per level keeps the expected count at one; a shared one would grow to
        // four.
        engine::LogCapture cap;
        EXPECT_EQ(info.GetValue(Type::SpeedMul, level), 0.0f) << level;
        EXPECT_EQ(cap.Errors().size(), 1u) << level;
    }
}

// The codec writes one named kind as a plain string and several as an array of names. It falls
// back to a number when a bit has no name or no bit is set.
TEST_F(DataAssetsTest, UpgradeKindsReadAsNamesListsOrBits) {
    auto* drum = engine::Assets::Load<UpgradeData>("data/upgrades/roller_drum");
    ASSERT_NE(drum, nullptr);
    EXPECT_EQ(drum->type, Type::UpgradablePart | Type::DamageMul);
    EXPECT_EQ(drum->category, UpgradeData::Category::Vehicle);
    auto* cart = engine::Assets::Load<UpgradeData>("data/upgrades/cart_size");
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->type, Type::CartSize);
    EXPECT_EQ(cart->category, UpgradeData::Category::Cart);

    engine::WriteContext wctx;
    using TypeCodec = engine::Codec<Type>;
    EXPECT_EQ(TypeCodec::Write(Type::Magnet, wctx), "Magnet");
    // An OR keeps no order, so the order of the names is the codec's own and part of what is
    // expected.
    EXPECT_EQ(TypeCodec::Write(Type::DamageMul | Type::UpgradablePart, wctx),
              nlohmann::json::array({"DamageMul", "UpgradablePart"}));
    EXPECT_EQ(TypeCodec::Write(static_cast<Type>(2), wctx), 2);  // a bit without a name stays a number
    EXPECT_EQ(TypeCodec::Write(Type{}, wctx), 0);
}

// Fields that content leaves out keep these defaults, which the test below relies on for the
// amount of its Clear node. The numbers are pinned because a kind inserted ahead of the others
// would shift them.
TEST(ProgressNode, DefaultsAndKinds) {
    game::ProgressNode node;
    EXPECT_EQ(node.type, game::ProgressNode::Type::Start);
    EXPECT_EQ(node.percent, 0.0f);
    EXPECT_EQ(node.amount, 0);
    EXPECT_EQ(static_cast<int>(game::ProgressNode::Type::Clear), 1);
    EXPECT_EQ(static_cast<int>(game::ProgressNode::Type::Money), 2);
    EXPECT_EQ(static_cast<int>(game::ProgressNode::Type::Diamond), 3);
}

// A level's nodes as a scene writes them on its controller.
struct NodeHolder : engine::Component {
    static void RegisterType();
    std::vector<game::ProgressNode> progressNodes;
};
// The type name and the field name given here are the strings that the JSON in the next test uses,
// so they have to be changed together.
RUBBLE_TYPE(NodeHolder, "DataAssetsTest.NodeHolder", engine::Component) {
    type.Field("progressNodes", &NodeHolder::progressNodes);
}

RUBBLE_TEST_TYPES(NodeHolder);

// The JSON becomes a Template, Spawn builds an object from it, and the list is read back from the
// component, so type lookup, kind names and omitted fields are covered in one pass.
TEST_F(DataAssetsTest, ProgressNodesReadFromContent) {
    const auto node =
        nlohmann::json::parse(R"({"name": "Game Manager", "components": [{"type": "DataAssetsTest.NodeHolder",
        "progressNodes": [{"type": "Start", "percent": 0},
                          {"type": "Money", "percent": 0.25, "amount": 300},
                          {"type": "Diamond", "percent": 0.5, "amount": 5},
                          {"type": "Clear", "percent": 0.8}]}]})");
    engine::Template tpl("templates/test/nodes", "nodes.json", node);
    engine::LogCapture cap;
    engine::SceneObject* object = engine::Spawn(&tpl);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(cap.Errors().empty());
    const auto& nodes = object->GetComponent<NodeHolder>()->progressNodes;
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[1].type, game::ProgressNode::Type::Money);
    EXPECT_FLOAT_EQ(nodes[1].percent, 0.25f);
    EXPECT_EQ(nodes[1].amount, 300);
    EXPECT_EQ(nodes[2].type, game::ProgressNode::Type::Diamond);
    EXPECT_EQ(nodes[3].type, game::ProgressNode::Type::Clear);
    EXPECT_EQ(nodes[3].amount, 0);
}

// An asset made in code starts with an empty layer mask and no debris material, while the shipped
// one has both set. The three tuning numbers are the same in both.
TEST(GlobalData, NewAssetDefaults) {
    game::GlobalData g;
    EXPECT_EQ(g.buildingLayerMask.value, 0u);
    EXPECT_EQ(g.buildingFragScaleRange, engine::Vec2(0, 0));
    EXPECT_EQ(g.progressLerp, 3.0f);
    EXPECT_EQ(g.minMoneyPerCoin, 100);
    EXPECT_EQ(g.resourceCountMul, 1.0f);
    EXPECT_EQ(g.matDebris, nullptr);
}

}  // namespace

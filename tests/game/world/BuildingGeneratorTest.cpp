// Buildings generated from a few numbers: what every style makes, that a seed always makes the
// same building, and that bad numbers are content errors at their field.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ProjectLoader.h"
#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Context.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/BuildingFrag.h"
#include "game/world/BuildingGenerator.h"
#include "tests/game/core/CoreFixture.h"

using game::BuildingGenerator;
using nlohmann::json;

namespace {

// Generator calls outside a tree: no references to resolve.
class PlainContext : public engine::ReadContext {
public:
    // The lookups return null without reporting anything, so the error count checked in Generated
    // holds only what the generator itself reports.
    engine::SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* LoadAsset(const std::string&, const engine::TypeInfo*) override { return nullptr; }
    const engine::Template* LoadTemplate(const std::string&) override { return nullptr; }
};

// Runs the generator directly and returns the nodes it made, without spawning them. The checks are
// EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a value, so after
// a failure the caller still goes on with whatever was made.
json Generated(const json& params) {
    PlainContext ctx;
    json children = json::array();
    EXPECT_TRUE(BuildingGenerator::Generate(params, children, ctx));
    EXPECT_EQ(ctx.ErrorCount(), 0);
    return children;
}

// The kind is the first word of a piece's name: "Window 3" gives "Window". A name without a space
// comes back whole, because find then returns npos and substr takes everything.
std::string KindOf(const std::string& name) {
    return name.substr(0, name.find(' '));
}

// Spawns buildings the way content does, through a template with a "generate" block. Tests that
// only compare the generated nodes call Generated and need no scene objects.
class BuildingGeneratorTest : public core_test::CoreFixture {
protected:
    engine::SceneObject* SpawnBuilding(const json& params) {
        // Assigning here frees the template of the previous building, so a test that spawns
        // several destroys each building before asking for the next.
        tpl_ = std::make_unique<engine::Template>("templates/test_building", "test_building.json",
                                                  json{{"name", "Building"}, {"generate", params}});
        return engine::Spawn(tpl_.get());
    }
    std::unique_ptr<engine::Template> tpl_;
};

// One row per style: the parameters to build it with, the kinds of piece it must show and the
// fewest fragments that still count as a whole building. Other kinds may appear as well, since the
// test only looks for the listed ones.
struct StyleCase {
    const char* style;
    json params;
    std::set<std::string> kinds;  // fragment kinds the style must show
    int minFragments;
};

const StyleCase& Case(size_t i) {
    // Static, because the caller gets a reference into the vector. The index is not checked here,
    // so there must be a row for each style.
    static const std::vector<StyleCase> cases = {
        {"BrickHouse",
         {{"style", "BrickHouse"}, {"footprint", {8, 6}}, {"floors", 2}, {"seed", 1}},
         {"Brick", "Corner", "Window", "Door", "Sill", "Lintel", "Roof", "Chimney"},
         400},
        {"Flats",
         {{"style", "Flats"}, {"footprint", {10, 8}}, {"floors", 4}, {"seed", 2}},
         {"Panel", "Slab", "Corner", "Window", "Door", "Roof", "Parapet"},
         200},
        {"Fence", {{"style", "Fence"}, {"footprint", {9, 3}}, {"seed", 3}}, {"Post", "Rail", "Picket"}, 60},
        {"WaterTower",
         {{"style", "WaterTower"}, {"footprint", {4, 4}}, {"floors", 2}, {"seed", 4}},
         {"Leg", "Brace", "Deck", "Tank", "Lid"},
         40},
        {"Shed", {{"style", "Shed"}, {"footprint", {3, 2.5}}, {"seed", 5}}, {"Board", "Door", "Roof"}, 20},
    };
    return cases[i];
}

TEST_F(BuildingGeneratorTest, EveryStyleMakesFragmentsReadyToBreak) {
    // Stops the test if a style was added without a row in the table, since the loop would then
    // read past its end.
    ASSERT_EQ(BuildingGenerator::Styles().size(), 5u);
    const int buildingLayer = engine::Layers::NameToLayer("Building");
    for (size_t i = 0; i < BuildingGenerator::Styles().size(); ++i) {
        const StyleCase& c = Case(i);
        SCOPED_TRACE(c.style);
        json params = c.params;
        // The rows are const, so the kind goes into a copy. The template needs it to find its
        // generator, while the direct calls in Generated do without it.
        params["kind"] = BuildingGenerator::KIND;
        engine::LogCapture cap;
        engine::SceneObject* root = SpawnBuilding(params);
        ASSERT_NE(root, nullptr);
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(cap.Errors().empty()) << cap.Errors().front();
        const int count = root->transform.ChildCount();
        EXPECT_GE(count, c.minFragments);
        EXPECT_LE(count, BuildingGenerator::MAX_FRAGMENTS);
        std::set<std::string> kinds;
        std::map<std::string, std::set<const engine::Material*>> shades;  // materials per kind
        for (engine::Transform* t : root->transform.Children()) {
            engine::SceneObject& f = t->Owner();
            kinds.insert(KindOf(f.name));
            EXPECT_EQ(f.Layer(), buildingLayer) << f.name;
            EXPECT_NE(f.GetComponent<engine::BoxCollider>(), nullptr) << f.name;
            auto* body = f.GetComponent<engine::RigidBody>();
            // A missing body must stop the test here, because the next check reads through the
            // pointer.
            ASSERT_NE(body, nullptr) << f.name;
            // A kinematic body is not moved by gravity or contacts, so the building stands until a
            // break turns this off.
            EXPECT_TRUE(body->IsKinematic()) << f.name;
            EXPECT_NE(f.GetComponent<game::BuildingFrag>(), nullptr) << f.name;
            auto* renderer = f.GetComponent<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr) << f.name;
            EXPECT_TRUE(renderer->MeshName() == "cube" || renderer->MeshName() == "wedge") << f.name;
            ASSERT_NE(renderer->SharedMaterial(), nullptr) << f.name;
            // Materials are told apart by address, so pieces that share one material count as one
            // shade.
            shades[KindOf(f.name)].insert(renderer->SharedMaterial());
            const engine::Vec3 s = t->LocalScale();
            // A zero scale would leave a piece without volume and a negative one would mirror it.
            EXPECT_TRUE(s.x > 0 && s.y > 0 && s.z > 0) << f.name;
            EXPECT_GE(t->LocalPosition().y, 0.0f) << f.name << " stands on the ground";
        }
        for (const std::string& k : c.kinds) EXPECT_TRUE(kinds.count(k)) << "no " << k;
        // Some kind of piece shows more than one shade.
        size_t most = 0;
        for (auto& [kind, set] : shades) most = std::max(most, set.size());
        EXPECT_GE(most, 2u);
        engine::DestroyImmediate(root);
    }
}

TEST_F(BuildingGeneratorTest, TheSameSeedMakesTheSameBuilding) {
    for (const std::string& style : BuildingGenerator::Styles()) {
        SCOPED_TRACE(style);
        // Every style is given floors here, also Fence and Shed, whose rows above leave it out.
        // Generated fails if a style reports an error over it.
        json params = {{"style", style}, {"footprint", {7, 5}}, {"floors", 2}, {"seed", 11}};
        const json a = Generated(params);
        // The whole node list is compared, so the pieces must also come in the same order with the
        // same names.
        EXPECT_EQ(a, Generated(params));
        params["seed"] = 12;
        EXPECT_NE(a, Generated(params)) << "another seed, other shades";
    }
}

// Pieces of one building touch but never overlap (bar the chimney, which stands in the roof,
// and the pieces turned off the axes, which are checked by eye).
TEST_F(BuildingGeneratorTest, AxisAlignedPiecesTouchWithoutOverlapping) {
    for (const char* style : {"BrickHouse", "Flats", "Fence", "Shed"}) {
        SCOPED_TRACE(style);
        const json nodes = Generated({{"style", style}, {"footprint", {9, 7}}, {"floors", 3}, {"seed", 2}});
        struct Box {
            engine::Vec3 lo, hi;
            std::string name;
        };
        std::vector<Box> boxes;
        for (const json& n : nodes) {
            // The boxes below are built from position and scale alone, which does not describe a
            // rotated piece.
            if (n.contains("rotation") || KindOf(n["name"]) == "Chimney") continue;
            const engine::Vec3 p(n["position"][0], n["position"][1], n["position"][2]);
            const engine::Vec3 s(n["scale"][0], n["scale"][1], n["scale"][2]);
            // The position is the centre and the scale the full edge length, so each side lies
            // half a scale away: a centre at 2 with scale 1 spans 1.5 to 2.5.
            boxes.push_back({p - s * 0.5f, p + s * 0.5f, n["name"]});
        }
        int overlaps = 0;
        // Starting j after i visits each pair once and never compares a box with itself.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // The shared region runs from the larger low corner to the smaller high corner. On
                // one axis, 0..1 and 1..2 give 1 - 1 = 0, which is touching, 0..1 and 0.9..2 give
                // 0.1, and boxes that are apart give a negative extent.
                const engine::Vec3 lo = glm::max(boxes[i].lo, boxes[j].lo),
                                   hi = glm::min(boxes[i].hi, boxes[j].hi);
                const engine::Vec3 e = hi - lo;
                // Two boxes overlap only if the shared region has size on all three axes, and the
                // 1e-3 margin forgives rounding where pieces touch. The counter comes last in the
                // condition, so it counts real overlaps only: the first five are printed and the
                // rest just counted.
                if (e.x > 1e-3f && e.y > 1e-3f && e.z > 1e-3f && overlaps++ < 5)
                    ADD_FAILURE() << boxes[i].name << " overlaps " << boxes[j].name;
            }
        EXPECT_EQ(overlaps, 0);
    }
}

// The first building leaves out "piece" and gets the default size. Nothing else differs, so the
// drop in fragments comes from the piece size alone.
TEST_F(BuildingGeneratorTest, LargerPiecesMakeFewerFragments) {
    const json small = Generated({{"style", "BrickHouse"}, {"footprint", {8, 6}}, {"floors", 2}});
    const json large = Generated(
        {{"style", "BrickHouse"}, {"footprint", {8, 6}}, {"floors", 2}, {"piece", {1.2, 0.6, 0.3}}});
    EXPECT_LT(large.size() * 2, small.size());
}

// Bad values are content errors at their field, found by the content check.
class BuildingGeneratorErrors : public ::testing::Test {
protected:
    void SetUp() override {
        // Assets cached by an earlier test are dropped first, so that content is read from this
        // fixture's own folder.
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(std::string(RUBBLE_TEST_DIR) + "/fixtures/building_errors");
        engine::ProjectLoader::Load();
        rt = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        // The runtime goes before the assets, the reverse of SetUp, so nothing it holds outlives
        // the assets it may refer to.
        rt.reset();
        engine::Assets::Clear();
    }
    std::unique_ptr<engine::Runtime> rt;
};

// Each row names a template in the fixture folder, the JSON pointer of its bad value and a part of
// the message. The end of a pointer such as footprint/1 is a zero-based index, here the second
// number.
TEST_F(BuildingGeneratorErrors, CheckNamesTheFileAndTheField) {
    struct ErrorCase {
        const char* file;
        const char* pointer;
        const char* message;
    };
    const ErrorCase cases[] = {
        {"bad_style", "/generate/style",
         "unknown style \"Castle\" (known: BrickHouse, Flats, Fence, WaterTower, Shed)"},
        {"bad_footprint", "/generate/footprint/1", "expected a number above 0"},
        {"bad_floors", "/generate/floors", "expected a whole number of floors from 1 to 60, got 0"},
        {"bad_piece", "/generate/piece/1", "expected a number above 0"},
        {"unknown_parameter", "/generate/flors", "has no parameter \"flors\""},
        {"too_many", "/generate/footprint", "more than 20000 fragments"},
    };
    // The capture must start before the check, which reports its findings through the log.
    engine::LogCapture cap;
    const int problems = engine::CheckAllContent();
    // The number of problems must match the rows exactly, so a new bad template needs a row here,
    // and a file that reports two problems fails the test.
    EXPECT_EQ(problems, static_cast<int>(std::size(cases)));
    const std::vector<std::string> errors = cap.Errors();
    for (const ErrorCase& c : cases) {
        // The ": " after the pointer matters: without it "/generate/footprint" would also match an
        // error at "/generate/footprint/1".
        const std::string where =
            engine::Assets::ContentRoot() + "/templates/" + c.file + ".json: " + c.pointer + ": ";
        // Place and message must stand in the same log entry, so the right message at the wrong
        // field does not pass.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(where) != std::string::npos && e.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << where << c.message;
    }
}

}  // namespace

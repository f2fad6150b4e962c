// Scene references: written as the scene's content path, checked to name a scene file that
// exists when read, written back as the same path, copied as they are.

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/content/SceneRef.h"
#include "engine/content/Spawn.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace content_test;

namespace {
class SceneRefTest : public ContentFixture {
protected:
    SceneRefTest() : ContentFixture("content") {}
};

// One value for the scene field and its expected outcome. A refused value leaves the path empty,
// so only the message tells it from a clean null.
struct RefCase {
    Json value;
    const char* path;     // what the field holds after reading
    const char* message;  // part of the error line, or null when it reads cleanly
};
}  // namespace

TEST_F(SceneRefTest, ReadingChecksThatTheSceneExists) {
    const RefCase cases[] = {
        {"scenes/yard", "scenes/yard", nullptr},
        {nullptr, "", nullptr},
        {"scenes/none", "", "no scene at \"scenes/none\""},
        {"../scenes/yard", "", "not a path inside the content folder"},
        {"", "", "expected a scene path such as \"scenes/map_1\", got \"\""},
        {5, "", "expected a scene path such as \"scenes/map_1\", got 5"},
    };
    for (const RefCase& c : cases) {
        // Names the failing row by its JSON value, since every row runs through the same checks.
        SCOPED_TRACE(c.value.dump());
        Json node = Json::parse(R"({"name": "Door", "components": [{"type": "Probe"}]})");
        // Adds the key to a component that has none, so any JSON type can be tried, including null
        // and a number.
        node["components"][0]["scene"] = c.value;
        Template tpl("templates/door", "door.json", node);
        LogCapture cap;
        SceneObject* door = Spawn(&tpl);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->GetComponent<Probe>()->scene.path, c.path);
        if (!c.message) {
            EXPECT_TRUE(cap.Errors().empty()) << cap.Errors()[0];
        } else {
            ASSERT_EQ(cap.Errors().size(), 1u);
            // rfind with position 0 matches only at the start of the line, so this checks that the
            // error opens with the file and the JSON path of the field.
            EXPECT_EQ(cap.Errors()[0].rfind("door.json: /components/0/scene: ", 0), 0u) << cap.Errors()[0];
            EXPECT_NE(cap.Errors()[0].find(c.message), std::string::npos) << cap.Errors()[0];
        }
    }
}

TEST_F(SceneRefTest, WrittenAsItsPathAndCopiedAsItIs) {
    Template tpl(
        "templates/door", "door.json",
        Json::parse(R"({"name": "Door", "components": [{"type": "Probe", "scene": "scenes/yard"}]})"));
    SceneObject* door = Spawn(&tpl);
    const TypeInfo* probe = TypeRegistry::Find("Probe");
    const FieldInfo* field = probe->FindField("scene");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->write(door->GetComponent<Probe>(), WriteContext()), Json("scenes/yard"));
    // An empty reference is written as null and not as "", because reading accepts null silently
    // but reports an empty string.
    EXPECT_EQ(Codec<SceneRef>::Write(SceneRef(), WriteContext()), Json(nullptr));
    SceneObject* copy = Clone(*door);
    // The path is plain data that points at no object in the tree, so cloning has nothing to
    // remap.
    EXPECT_EQ(copy->GetComponent<Probe>()->scene, SceneRef("scenes/yard"));
    EXPECT_TRUE(SceneRef("scenes/yard").Exists());
    EXPECT_FALSE(SceneRef("scenes/none").Exists());
    EXPECT_FALSE(SceneRef().Exists());
}

/*
 * Spawns small trees from inline JSON and checks the result end to end: field values, a reference
 * by path, the creation callback and the place named in an error. Probe is registered under the
 * type name the JSON uses, which lets the builder create it and fill its two registered fields.
 */
#include <gtest/gtest.h>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Codec.h"

using namespace engine;

namespace {
struct Probe : Component {
    int value = 0;
    Ref<SceneObject> other;
    std::vector<std::string> log;
    void OnCreate() override { log.push_back("create " + owner().name); }
};
RUBBLE_TYPE(Probe, "SmokeProbe", Component) {
    type.Field("value", &Probe::value);
    type.Field("other", &Probe::other);
}
}  // namespace

TEST(ContentSmoke, BuildsTreeWithRefs) {
    Runtime rt;
    LogCapture cap;
    // The reference names A/B, which comes later in the same JSON, so it can be bound only once
    // the children have been built.
    auto node = nlohmann::json::parse(R"({"name":"Root","components":[{"type":"SmokeProbe","value":3,"other":{"ref":"A/B"}}],
      "children":[{"name":"A","children":[{"name":"B","position":[1,2,3]}]}]})");
    Template tpl("templates/x", "x.json", node);
    SceneObject* root = Spawn(&tpl);
    ASSERT_NE(root, nullptr);
    auto* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->value, 3);
    ASSERT_TRUE(p->other);
    EXPECT_EQ(p->other->name, "B");
    EXPECT_EQ(p->log.size(), 1u);
    EXPECT_TRUE(cap.Errors().empty());
    auto bad = nlohmann::json::parse(R"({"name":"Root","components":[{"type":"SmokeProbe","value":"x"}]})");
    Template t2("templates/y", "y.json", bad);
    Spawn(&t2);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_NE(cap.Errors()[0].find("y.json: /components/0/value: expected a whole number"), std::string::npos) << cap.Errors()[0];
}

// Deep content: a tree nested past the builder's limit is cut there with one error at its
// place, a document nested past the parser's limit is refused with its line, and neither
// walks the call stack once per level (a few thousand levels used to overflow it).

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/content/Spawn.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace content_test;

namespace {
class DeepNesting : public ContentFixture {
protected:
    DeepNesting() : ContentFixture("content") {}
};

// A chain of `levels` objects, each the only child of the one before, built without
// recursion; the last has a Gadget.
Json Chain(int levels) {
    Json node = {{"name", "Last"}, {"components", Json::array({{{"type", "Gadget"}, {"level", levels}}})}};
    for (int i = levels - 1; i >= 1; --i) {
        Json parent = Json::object();
        parent["name"] = "L" + std::to_string(i);
        parent["children"] = Json::array();
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    return node;
}

// The same shape as text, one level per line: level k opens its node on line k.
std::string ChainText(int levels) {
    std::string text;
    for (int i = 1; i < levels; ++i) text += "{\"name\": \"L\", \"children\": [\n";
    text += "{\"name\": \"Last\"}";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

int DepthOf(SceneObject* root) {
    int depth = 0;
    for (Transform* t = &root->transform; t; t = t->ChildCount() ? t->GetChild(0) : nullptr) depth++;
    return depth;
}

std::string ChildrenPointer(int levels) {
    std::string p;
    for (int i = 0; i < levels; ++i) p += "/children/0";
    return p;
}
}  // namespace

TEST_F(DeepNesting, TreesDeeperThanTheLimitAreCutWithOneErrorAtTheirPlace) {
    constexpr int MAX = TreeBuilder::MAX_DEPTH;
    struct Case {
        int levels;
        int built;
        bool refused;
    };
    const Case cases[] = {{MAX, MAX, false}, {MAX + 1, MAX, true}, {10000, MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        Template tpl("templates/deep", "deep.json", Chain(c.levels));
        LogCapture cap;
        SceneObject* root = Spawn(&tpl);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(DepthOf(root), c.built);
        const auto errors = cap.Errors();
        ASSERT_EQ(errors.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(errors[0].rfind(
                          "deep.json: " + ChildrenPointer(MAX) + ": objects nest deeper than 256 levels", 0),
                      0u)
                << errors[0].substr(0, 200);
        } else {
            Transform* last = root->transform.Find(std::string("L2/") + [] {
                std::string p;
                for (int i = 3; i < MAX; ++i) p += "L" + std::to_string(i) + "/";
                return p + "Last";
            }());
            ASSERT_NE(last, nullptr);
            EXPECT_EQ(last->Owner().GetComponent<Gadget>()->level, MAX)
                << "the deepest allowed level is read";
        }
    }
}

TEST_F(DeepNesting, ScenesDeeperThanTheLimitAreCutToo) {
    Json scene = {{"objects", Json::array()}};
    scene["objects"].push_back(Chain(5000));
    TreeBuilder builder;
    LogCapture cap;
    auto roots = builder.BuildScene(scene, "deep_scene.json");
    EXPECT_FALSE(builder.Finish());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(DepthOf(roots[0]), TreeBuilder::MAX_DEPTH);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(cap.Errors()[0].rfind(
                  "deep_scene.json: /objects/0" + ChildrenPointer(TreeBuilder::MAX_DEPTH) + ": ", 0),
              0u);
    for (SceneObject* r : roots) delete r;
}

TEST_F(DeepNesting, DocumentsDeeperThanTheParserLimitAreRefusedWithTheirLine) {
    // Each level is two JSON levels (the node and its children list).
    constexpr int FITS = Assets::MAX_JSON_DEPTH / 2;
    struct Case {
        int levels;
        bool refused;
    };
    const Case cases[] = {{FITS, false}, {FITS + 1, true}, {100000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string error;
        auto doc = Assets::Parse(ChainText(c.levels), error);
        EXPECT_EQ(doc == nullptr, c.refused) << error;
        if (c.refused) {
            // Level FITS + 1 opens the list and object that go one past the limit.
            EXPECT_EQ(error, "nested deeper than 1024 levels of lists and objects (at line " +
                                 std::to_string(FITS + 1) + ", column 1)");
        }
    }
}

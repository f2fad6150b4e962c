#pragma once

// Registered test classes and helpers shared by the content tests. Fixtures point the asset
// database at tests/fixtures/<folder>.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/SceneRef.h"
#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/EventList.h"

namespace content_test {

using engine::Json;

enum class Mood { Calm = 0, Angry = 3 };

class Power : public engine::DataAsset {
public:
    static void RegisterType();
    int strength = 0;
    Power* backup = nullptr;
    int loadedCalls = 0;
    void OnLoaded() override { loadedCalls++; }
};

class Other : public engine::DataAsset {
public:
    static void RegisterType();
};

class Gadget : public engine::Component {
public:
    static void RegisterType();
    int level = 0;
    std::vector<std::string> calls;
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Toggle() { calls.push_back("Toggle"); }
};

class TurboGadget : public Gadget {
public:
    static void RegisterType();
    float boost = 1;
};

struct Inner {
    RUBBLE_RECORD_MARK;
    int depth = 0;
};

struct Nested {
    RUBBLE_RECORD_MARK;
    Inner inner;
};

struct LevelInfo {
    RUBBLE_RECORD_MARK;
    int layer = 0;
    int capacity = 0;
};

class Basket : public engine::Component {
public:
    static void RegisterType();
    int capacity = 0;
    std::vector<LevelInfo> levelInfos;
    Nested nested;
};

struct PartRef {
    RUBBLE_RECORD_MARK;
    std::string label;
    engine::Ref<engine::SceneObject> at;
};

class Probe : public engine::Component {
public:
    static void RegisterType();
    engine::Ref<engine::SceneObject> inside;
    engine::Ref<engine::SceneObject> outside;
    engine::Ref<TurboGadget> gadget;
    std::vector<PartRef> parts;
    engine::EventList onUse;
    Power* power = nullptr;
    engine::SceneRef scene;
};

struct Detail {
    RUBBLE_RECORD_MARK;
    std::string label;
    int count = 0;
    engine::Ref<engine::SceneObject> at;
    Inner inner;
};

// One field of every supported type.
class Everything : public engine::Component {
public:
    static void RegisterType();
    bool flag = false;
    int count = 0;
    int64_t big = 0;
    float ratio = 0;
    std::string label;
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Quat turn{1, 0, 0, 0};
    engine::Color tint;
    Mood mood = Mood::Calm;
    engine::LayerMask mask;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<TurboGadget> gadget;
    Power* power = nullptr;
    engine::Ref<Power> powerRef;
    const engine::Template* spawn = nullptr;
    Detail detail;
    std::vector<Detail> details;
    std::vector<int> ids;
    engine::EventList onUse;
};

// Remembers where its object was when it came to life.
class PoseProbe : public engine::Component {
public:
    static void RegisterType();
    engine::Vec3 positionAtCreate{-1};
    engine::Quat rotationAtCreate{0, 0, 0, 0};
    engine::Vec3 parentPositionAtCreate{-1};
    void OnCreate() override;
};

// Writes references as paths from a root ("." for the root itself, "" outside it).
class TreeWriter : public engine::WriteContext {
public:
    explicit TreeWriter(const engine::SceneObject* r) : root(r) {}
    std::string PathOf(const engine::SceneObject* o) const override;
    const engine::SceneObject* root;
};

// Every registered field of an object.
Json WriteAll(engine::Object& o, const engine::WriteContext& ctx);
// Equal JSON, numbers within tol.
::testing::AssertionResult JsonNear(const Json& actual, const Json& expected, double tol = 1e-3);

// Points the asset database at tests/fixtures/<folder> and loads its project file.
class ContentFixture : public ::testing::Test {
protected:
    explicit ContentFixture(std::string folder) : folder_(std::move(folder)) {}
    void SetUp() override;
    void TearDown() override;
    std::string Root() const;
    // The file of a content path, as error lines name it.
    std::string FileOf(const std::string& contentPath) const { return Root() + "/" + contentPath + ".json"; }
    std::unique_ptr<engine::Runtime> rt;

private:
    std::string folder_;
};

}  // namespace content_test

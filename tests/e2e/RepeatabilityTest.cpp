#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

struct Pose {
    std::string path;
    Vec3 position;
    Quat rotation;
};

// Plays the start scene headless for a while and records where everything ended up.
std::vector<Pose> Play(uint64_t seed, int frames) {
    Runtime rt;
    EXPECT_TRUE(ProjectLoader::Load());
    Random::Seed(seed);
    EXPECT_TRUE(SceneManager::LoadNow("scenes/showcase"));
    rt.RunFrames(frames);
    std::vector<Pose> poses;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        poses.push_back({o.transform.Path(), o.transform.Position(), o.transform.Rotation()});
        for (Transform* c : o.transform.Children()) walk(c->Owner());
    };
    for (SceneObject* r : rt.ActiveScene().Roots()) walk(*r);
    return poses;
}

}  // namespace

// The same seed and inputs give the same game: falling bodies, particles and all.
TEST(Repeatability, SameSeedSameGame) {
    Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
    const auto first = Play(7, 240);
    const auto second = Play(7, 240);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 10u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_EQ(first[i].position, second[i].position) << first[i].path;
        EXPECT_EQ(first[i].rotation, second[i].rotation) << first[i].path;
    }
    // And the scene really moved in between, so the comparison means something.
    const auto start = Play(7, 1);
    ASSERT_EQ(start.size(), first.size());
    size_t moved = 0;
    for (size_t i = 0; i < first.size(); ++i) moved += start[i].position != first[i].position;
    EXPECT_GT(moved, 0u);
}

/*
 * Checks how the volumes placed in a scene are folded into one set of post-process settings for a
 * point. The fixture builds profiles and volumes, the tests ask the resolver for the blend at a
 * position, and the expected numbers follow from mixing each profile over the neutral settings.
 * One test goes through the render view instead, where the position comes from the camera and the
 * quality level can switch the blend off. The last one fills a profile from named content fields.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessResolver.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

class PostProcessTest : public ::testing::Test {
protected:
    // Each profile has its own heap allocation, so the returned pointer stays good when the vector
    // grows. Fields not set here keep their neutral values.
    PostProcessProfile* Profile(float exposure, float saturation) {
        auto p = std::make_unique<PostProcessProfile>();
        p->exposure = exposure;
        p->saturation = saturation;
        profiles.push_back(std::move(p));
        return profiles.back().get();
    }
    // Writes the weight straight to the field, so tests can pass values outside 0 to 1 as well as
    // a null profile. The volume stays global unless the test clears isGlobal.
    PostProcessVolume* Volume(PostProcessProfile* profile, float weight, float priority = 0) {
        auto* v = SceneObject::Create("Volume")->AddComponent<PostProcessVolume>();
        v->profile = profile;
        v->weight = weight;
        v->priority = priority;
        return v;
    }

    Runtime rt;
    std::vector<std::unique_ptr<PostProcessProfile>> profiles;
};

}  // namespace

TEST_F(PostProcessTest, NothingActiveIsNeutral) {
    EXPECT_EQ(PostProcessResolver::Resolve(Vec3(0)), PostProcessSettings());
    Volume(nullptr, 1);        // no profile
    Volume(Profile(2, 0), 0);  // no weight
    EXPECT_EQ(PostProcessResolver::Resolve(Vec3(0)), PostProcessSettings());
}

// Volumes mix over the running result from the lowest priority up, starting at exposure 0 and
// saturation 1. For the half-weight top volume, exposure goes from -2 half way to 2, giving 0, and
// saturation from 1 half way to 0, giving 0.5. With equal priorities, 4 moves a quarter of the way
// to 0, giving 3.
TEST_F(PostProcessTest, GlobalVolumesBlendByWeightInPriorityOrder) {
    struct VolumeSpec {
        float exposure;
        float saturation;
        float weight;
        float priority;
    };
    struct Case {
        const char* label;
        std::vector<VolumeSpec> volumes;
        float exposure;
        float saturation;
    };
    const Case cases[] = {
        {"full weight takes the profile", {{2, 0, 1, 0}}, 2, 0},
        {"half weight goes half way from neutral", {{2, 0, 0.5f, 0}}, 1, 0.5f},
        {"weight above 1 counts as 1", {{2, 0, 3, 0}}, 2, 0},
        {"higher priority has the last word", {{2, 0, 1, 5}, {-1, 2, 1, 0}}, 2, 0},
        {"a half-weight top volume mixes with the one below", {{-2, 1, 1, 0}, {2, 0, 0.5f, 1}}, 0, 0.5f},
        {"equal priorities go in creation order", {{4, 1, 1, 0}, {0, 1, 0.25f, 0}}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<PostProcessVolume*> made;
        for (const VolumeSpec& v : c.volumes)
            made.push_back(Volume(Profile(v.exposure, v.saturation), v.weight, v.priority));
        PostProcessSettings s = PostProcessResolver::Resolve(Vec3(0));
        EXPECT_NEAR(s.exposure, c.exposure, 1e-5f);
        EXPECT_NEAR(s.saturation, c.saturation, 1e-5f);
        EXPECT_FLOAT_EQ(s.contrast, 1);  // every profile here keeps the neutral contrast
        // The runtime lasts for the whole test, so a row's volumes must be switched off or they
        // would blend into the next row.
        for (PostProcessVolume* v : made) v->Owner().SetActive(false);
    }
}

TEST_F(PostProcessTest, DisabledVolumesAndTweenedWeights) {
    PostProcessVolume* v = Volume(Profile(2, 1), 1);
    EXPECT_FLOAT_EQ(PostProcessResolver::Resolve(Vec3(0)).exposure, 2);
    v->SetWeight(0.25f);
    EXPECT_FLOAT_EQ(v->Weight(), 0.25f);
    EXPECT_FLOAT_EQ(PostProcessResolver::Resolve(Vec3(0)).exposure, 0.5f);
    v->SetEnabled(false);
    EXPECT_FLOAT_EQ(PostProcessResolver::Resolve(Vec3(0)).exposure, 0);
    // Swapping the profile (a quality change) takes effect at once.
    v->SetEnabled(true);
    v->SetWeight(1);
    // Only the field changes, with no call to announce it, so the resolver has to read the profile
    // afresh on each call.
    v->profile = Profile(-1, 1);
    EXPECT_FLOAT_EQ(PostProcessResolver::Resolve(Vec3(0)).exposure, -1);
}

TEST_F(PostProcessTest, LocalVolumesReachOnlyNearby) {
    PostProcessVolume* v = Volume(Profile(2, 1), 1);
    v->isGlobal = false;
    // Ten units a side around x = 100, so the box ends at x = 105. The point at 107 is 2 of the 4
    // blend units outside, which halves the exposure to 1; at 109 the zone is used up.
    v->size = {10, 10, 10};
    v->blendDistance = 4;
    v->GetTransform().SetPosition({100, 0, 0});
    struct Case {
        Vec3 point;
        float exposure;
    };
    const Case cases[] = {
        {{100, 0, 0}, 2},   // centre
        {{104, 4, -4}, 2},  // inside, near a corner
        {{107, 0, 0}, 1},   // half way through the blend zone
        {{109, 0, 0}, 0},   // beyond it
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PostProcessResolver::Resolve(c.point).exposure, c.exposure, 1e-4f);
}

TEST_F(PostProcessTest, TheFrameViewCarriesTheBlendAtTheCameraWhenTheQualityAllowsIt) {
    ProjectSettings::Reset();
    QualitySettings::Reset();
    auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
    cam->GetTransform().SetPosition({100, 0, 0});
    PostProcessVolume* local = Volume(Profile(2, 1), 1);
    local->isGlobal = false;
    local->GetTransform().SetPosition({100, 0, 0});
    // Priority -1 puts it first, so the local volume at full weight replaces its saturation of 0.5
    // with 1.
    Volume(Profile(0, 0.5f), 1, -1);  // global, below it

    QualitySettings::SetQualityLevel(2);
    RenderView view = RenderSystem::BuildView();
    EXPECT_TRUE(view.postProcessing);
    EXPECT_FLOAT_EQ(view.post.exposure, 2);
    EXPECT_FLOAT_EQ(view.post.saturation, 1);

    cam->GetTransform().SetPosition({0, 0, 0});  // outside the local one
    view = RenderSystem::BuildView();
    EXPECT_FLOAT_EQ(view.post.exposure, 0);
    EXPECT_FLOAT_EQ(view.post.saturation, 0.5f);

    QualitySettings::SetQualityLevel(0);  // no post-processing at Low
    view = RenderSystem::BuildView();
    EXPECT_FALSE(view.postProcessing);
    // The global volume still covers the camera here, yet the view carries neutral settings.
    EXPECT_EQ(view.post, PostProcessSettings());
}

TEST(PostProcessProfile, ReadsFromContentFields) {
    PostProcessProfile p;
    rendertest::FieldReader reader;
    // Read fails on a key that is not a registered field, so this covers the names as well as the
    // values.
    ASSERT_TRUE(reader.Read(p, {{"name", "Ultra"},
                                {"exposure", 0.5},
                                {"contrast", 1.1},
                                {"saturation", 1.2},
                                {"vignette", 0.3},
                                {"bloomIntensity", 2},
                                {"bloomThreshold", 0.9}}));
    PostProcessSettings s = p.Settings();
    EXPECT_FLOAT_EQ(s.exposure, 0.5f);
    EXPECT_FLOAT_EQ(s.contrast, 1.1f);
    EXPECT_FLOAT_EQ(s.saturation, 1.2f);
    EXPECT_FLOAT_EQ(s.vignette, 0.3f);
    EXPECT_FLOAT_EQ(s.bloomIntensity, 2);
    EXPECT_FLOAT_EQ(s.bloomThreshold, 0.9f);
}

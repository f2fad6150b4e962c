// The view's frustum: boxes inside and outside it, boxes swept along a direction, and whether a
// shadow caster's shadow can fall inside it, each checked against a brute-force walk.

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <random>

#include "engine/core/Mathf.h"
#include "engine/render/Frustum.h"

using namespace engine;

namespace {

// A follow view: 14 m up and 12 m behind the origin, looking at it, out to 120 m.
glm::mat4 FollowView() {
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(55.0f), 16.0f / 9.0f, 0.3f, 120.0f);
    const glm::mat4 view = glm::lookAtLH(Vec3(0, 14, -12), Vec3(0), Vec3(0, 1, 0));
    return proj * view;
}

// Is any point of the box inside the frustum? Walks a grid of points through it.
bool AnyPointInside(const glm::mat4& viewProj, const Bounds& b, int steps = 6) {
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                const Vec3 t(i / float(steps), j / float(steps), k / float(steps));
                const Vec3 p = b.Min() + (b.Max() - b.Min()) * t;
                const glm::vec4 c = viewProj * glm::vec4(p, 1);
                if (c.w > 0 && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w)
                    return true;
            }
    return false;
}

TEST(FrustumTest, BoxesInsideAndOutsideTheView) {
    const Frustum f = Frustum::FromMatrix(FollowView());
    EXPECT_TRUE(f.Intersects(Bounds(Vec3(0), Vec3(1))));
    EXPECT_TRUE(f.Intersects(Bounds(Vec3(0, 0, 20), Vec3(4))));
    EXPECT_FALSE(f.Intersects(Bounds(Vec3(0, 0, 60), Vec3(4))))
        << "on the ground past the top of the picture";
    EXPECT_FALSE(f.Intersects(Bounds(Vec3(0, 14, -20), Vec3(1)))) << "behind the camera";
    EXPECT_FALSE(f.Intersects(Bounds(Vec3(0, 0, 200), Vec3(4)))) << "past the far plane";
    EXPECT_FALSE(f.Intersects(Bounds(Vec3(80, 0, 0), Vec3(4)))) << "off to the side";
    EXPECT_TRUE(f.Intersects(Bounds(Vec3(80, 0, 0), Vec3(200, 1, 1)))) << "a long wall across the view";
}

// Never says no where a point of the swept box is in view (no shadow lost), and says no for the
// boxes that are clearly away from it.
TEST(FrustumTest, ASweptBoxIsInViewWheneverAnyPlaceAlongTheSweepIs) {
    const glm::mat4 vp = FollowView();
    const Frustum f = Frustum::FromMatrix(vp);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-90.0f, 90.0f), size(0.2f, 12.0f), dir(-40.0f, 40.0f);
    int misses = 0, agreed = 0;
    for (int n = 0; n < 1500; ++n) {
        const Bounds box(Vec3(pos(rng), pos(rng) * 0.3f + 10, pos(rng) + 40),
                         Vec3(size(rng), size(rng), size(rng)));
        const Vec3 sweep(dir(rng), dir(rng), dir(rng));
        bool inside = false;
        for (int s = 0; s <= 40 && !inside; ++s) {
            Bounds at = box;
            at.center += sweep * (s / 40.0f);
            inside = AnyPointInside(vp, at, 3);
        }
        const bool said = f.IntersectsSwept(box, sweep);
        if (inside) {
            EXPECT_TRUE(said) << n;
        }
        if (!said) ++misses;
        if (said == inside) ++agreed;
        // The unswept test is the sweep of nothing.
        EXPECT_EQ(f.IntersectsSwept(box, Vec3(0)), f.Intersects(box));
    }
    EXPECT_GT(misses, 300) << "it does leave boxes out";
    EXPECT_GT(agreed, 1200) << "and mostly agrees with the walk";
}

TEST(FrustumTest, AShadowReachesTheViewOnlyAlongTheLightDownToTheFloor) {
    const glm::mat4 vp = FollowView();
    const Frustum f = Frustum::FromMatrix(vp);
    const Vec3 sun = glm::normalize(Vec3(-0.4f, -0.75f, 0.5f));
    // A tower behind and beside the camera whose shadow stretches into the view...
    const Bounds tower(Vec3(10, 20, -20), Vec3(2, 40, 2));
    EXPECT_FALSE(f.Intersects(tower));
    EXPECT_TRUE(f.ShadowMayReach(tower, sun, 0.0f));
    // ...but not when nothing that receives shadows is that low.
    EXPECT_FALSE(f.ShadowMayReach(tower, sun, 39.0f));
    // A box beside the view whose shadow falls away from it.
    const Bounds away(Vec3(-60, 2, 30), Vec3(4));
    EXPECT_FALSE(f.ShadowMayReach(away, sun, 0.0f));
    // Below the lowest receiver: no shadow at all, even in view.
    EXPECT_FALSE(f.ShadowMayReach(Bounds(Vec3(0, -3, 0), Vec3(1)), sun, 0.0f));
    // A sun that does not shine downwards bounds nothing.
    EXPECT_TRUE(f.ShadowMayReach(away, Vec3(1, 0, 0), 0.0f));

    // Brute force: the box stepped along the sun until its top is at the floor.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-90.0f, 90.0f), size(0.5f, 10.0f);
    for (int n = 0; n < 800; ++n) {
        const Bounds box(Vec3(pos(rng), std::abs(pos(rng)) * 0.3f, pos(rng) + 30),
                         Vec3(size(rng), size(rng) * 3, size(rng)));
        const float floor = 0.0f;
        const float top = box.Max().y;
        const float travel = top > floor ? (top - floor) / -sun.y : 0.0f;
        bool reaches = false;
        for (int s = 0; s <= 60 && !reaches && top > floor; ++s) {
            Bounds at = box;
            at.center += sun * (travel * s / 60.0f);
            reaches = AnyPointInside(vp, at, 3);
        }
        if (reaches) {
            EXPECT_TRUE(f.ShadowMayReach(box, sun, floor)) << n;
        }
    }
}

}  // namespace

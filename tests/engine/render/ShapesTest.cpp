/*
 * Checks the geometry that bounds, lines, world text and sprites report, without drawing a frame.
 * The bounds test works on plain values. The other tests each create a Runtime before any scene
 * object, add one component, set its fields and compare the computed sizes and positions with
 * numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorldText.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Bounds, BasicsAndTransforms) {
    Bounds b({1, 2, 3}, {2, 4, 6});
    ExpectNear(b.Min(), {0, 0, 0});
    ExpectNear(b.Max(), {2, 4, 6});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({3, 1, 1}));
    // Distance is measured to the box surface: x = 4 lies 2 past the maximum of 2, giving 4 when
    // squared. A point inside gives 0.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 2, 3}), 4);
    EXPECT_FLOAT_EQ(b.SqrDistance({1, 2, 3}), 0);
    b.Encapsulate(Vec3(-1, 0, 0));
    ExpectNear(b.Min(), {-1, 0, 0});
    // This box starts at x = 2, exactly where b ends, so touching faces count as intersecting.
    EXPECT_TRUE(b.Intersects(Bounds({2.5f, 0, 0}, Vec3(1))));
    EXPECT_FALSE(b.Intersects(Bounds({10, 0, 0}, Vec3(1))));

    // A unit cube turned 45 degrees about Y and moved.
    glm::mat4 m = glm::translate(glm::mat4(1), Vec3(5, 0, 0)) * glm::mat4_cast(Mathf::Euler(0, 45, 0));
    // The result is the axis-aligned box around the turned cube: its X and Z sizes grow to the
    // diagonal, about 1.414, while Y stays 1.
    Bounds t = Bounds(Vec3(0), Vec3(1)).Transformed(m);
    ExpectNear(t.center, {5, 0, 0});
    ExpectNear(t.Size(), {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
}

TEST(LineRenderer, PointsWidthsColoursAndBounds) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("Circle");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {2, 0, 0});
    line->SetPosition(2, {2, 0, 2});
    // Writing past the count neither stores the point nor grows the line.
    line->SetPosition(7, {9, 9, 9});  // ignored
    EXPECT_EQ(line->PositionCount(), 3);
    ExpectNear(line->GetPosition(2), {2, 0, 2});
    // Reading out of range gives the zero vector.
    ExpectNear(line->GetPosition(-1), Vec3(0));

    o->transform.SetPosition({10, 0, 0});
    EXPECT_EQ(line->WorldPositions()[1], Vec3(2, 0, 0));  // world points stay put
    line->useWorldSpace = false;
    ExpectNear(line->WorldPositions()[1], {12, 0, 0});  // local points move with the object

    line->startWidth = 1;
    line->endWidth = 0;
    line->widthMultiplier = 0.5f;
    EXPECT_FLOAT_EQ(line->WidthAt(0), 0.5f);
    // Width is interpolated from start to end, then multiplied: halfway from 1 to 0 is 0.5, times
    // 0.5 is 0.25.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.25f);
    line->startColor = Color(1, 0, 0);
    line->endColor = Color(0, 0, 1);
    EXPECT_EQ(line->ColorAt(0.5f), Color(0.5f, 0, 0.5f));
    line->SetColor(Color::White());
    EXPECT_EQ(line->ColorAt(0.3f), Color::White());

    // The points are still local here, so they span x 10 to 12 and z 0 to 2. Half the widest
    // width, 0.25, pads every side, even at the end where the line narrows to 0.
    Bounds b = line->Bounds();
    ExpectNear(b.Min(), {10 - 0.25f, -0.25f, -0.25f});
    ExpectNear(b.Max(), {12.25f, 0.25f, 2.25f});
    line->SetPositionCount(1);
    EXPECT_EQ(line->PositionCount(), 1);
}

TEST(WorldText, TheAnchorPlacesTheTextBlock) {
    Runtime rt;
    auto* text = SceneObject::Create("Label")->AddComponent<WorldText>();
    text->text = "ab\nabcd";  // two lines, four characters wide
    text->size = 1;
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_EQ(text->LongestLine(), 4);
    const float w = 4 * WorldText::GLYPH_ADVANCE, h = 2;
    struct Case {
        WorldText::Anchor anchor;
        float x, y;  // lower-left corner of the block
    };
    // The anchor is the point of the block that sits on the local origin. With an upper anchor the
    // text hangs below it, so the lower edge is at -h.
    const Case cases[] = {
        {WorldText::Anchor::UpperLeft, 0, -h},
        {WorldText::Anchor::UpperCenter, -w / 2, -h},
        {WorldText::Anchor::UpperRight, -w, -h},
        {WorldText::Anchor::MiddleLeft, 0, -h / 2},
        {WorldText::Anchor::MiddleCenter, -w / 2, -h / 2},
        {WorldText::Anchor::MiddleRight, -w, -h / 2},
        {WorldText::Anchor::LowerLeft, 0, 0},
        {WorldText::Anchor::LowerCenter, -w / 2, 0},
        {WorldText::Anchor::LowerRight, -w, 0},
    };
    for (const Case& c : cases) {
        text->anchor = c.anchor;
        // The rectangle holds the lower-left corner in x and y, and width and height in z and w.
        glm::vec4 r = text->LocalRect();
        EXPECT_NEAR(r.x, c.x, 1e-5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.y, c.y, 1e-5f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.z, w, 1e-5f);
        EXPECT_NEAR(r.w, h, 1e-5f);
    }
    text->text.clear();
    // Empty text has no lines, not one blank line.
    EXPECT_EQ(text->LineCount(), 0);
}

TEST(SpriteRenderer, QuadSizeComesFromTheSpritesPixels) {
    Runtime rt;
    SceneObject* o = SceneObject::Create("Icon");
    auto* sr = o->AddComponent<SpriteRenderer>();
    // With no sprite set, the quad falls back to one unit square.
    EXPECT_EQ(sr->LocalSize(), Vec2(1));
    auto tex = std::make_shared<Texture>(400, 100, std::vector<uint8_t>());
    // The rectangle covers only part of the 400 by 100 texture, so the expected 2 by 1 units can
    // only come from the sprite's own rectangle.
    Sprite sprite(tex, glm::vec4(0, 0, 2 * Sprite::PIXELS_PER_UNIT, Sprite::PIXELS_PER_UNIT));
    sr->sprite = &sprite;
    EXPECT_EQ(sr->LocalSize(), Vec2(2, 1));
    o->transform.SetPosition({0, 3, 0});
    o->transform.SetLocalScale({2, 2, 2});
    Bounds b = sr->Bounds();
    ExpectNear(b.center, {0, 3, 0});
    // Scale doubles the 2 by 1 quad to 4 by 2, and the flat quad has no depth.
    ExpectNear(b.Size(), {4, 2, 0});
}

// Damage numbers and value pop-ups over the world: where they start, how they move, their
// keyframes, and that every one is a new object.

#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"
#include "game/ui/UIDamageNum.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIHudArea.h"
#include "game/ui/UIHudItem.h"
#include "tests/game/ui/UiFixture.h"

using engine::Vec2;
using engine::Vec3;
using game::UIDamageNum;
using game::UIDamageNumArea;
using game::UIHudArea;
using game::UIHudItem;
using ui_test::DT;

namespace {

// A camera 10 units behind the origin looking at it, and the game screen on the canvas.
class FloatingNumbersTest : public ui_test::UiFixture {
protected:
    // The base set-up comes first because it provides the canvas object that the game screen is
    // added to.
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
        cam->transform.SetPosition(Vec3(0, 0, -10));
        camera = cam->AddComponent<engine::Camera>();
        camera->isMain = true;
        game = canvasObject->AddComponent<game::UIGame>();
        engine::RectTransform* area = Widget("Damage Numbers", {0, 0});
        // Anchors from 0 to 1 with a zero size stretch the area over the whole canvas, so
        // positions inside it can be compared with canvas positions.
        area->anchorMin = Vec2(0);
        area->anchorMax = Vec2(1);
        damageArea = area->Owner().AddComponent<UIDamageNumArea>();
        // Needs damageArea, since it sets the area's template. All zeros make numbers that stand
        // still, until a test calls Motion again.
        Motion(Vec2(0), Vec2(0), 0);
        game->areaDamageNum = damageArea;
        engine::RectTransform* hud = Widget("Hud", {0, 0});
        hud->anchorMin = Vec2(0);
        hud->anchorMax = Vec2(1);
        hudArea = hud->Owner().AddComponent<UIHudArea>();
        game->areaHud = hudArea;
        Frame();
    }
    // A number template with the given motion (a template is built once, so each motion
    // is a template of its own).
    void Motion(Vec2 radius, Vec2 speed, float drag) {
        nlohmann::json root = nlohmann::json::parse(R"({
            "name": "Damage Number",
            "components": [
                {"type": "RectTransform", "sizeDelta": [200, 80]},
                {"type": "Text", "text": "0", "fontSize": 56, "color": [1, 1, 1, 1]},
                {"type": "UIDamageNum", "text": {"ref": ".", "component": "Text"}}
            ]})");
        // Index 2 is the UIDamageNum entry in the array above; a component added before it would
        // shift the index.
        nlohmann::json& c = root["components"][2];
        // Radius and speed are ranges, x the least and y the greatest, not directions along the
        // axes.
        c["radius"] = {radius.x, radius.y};
        c["emitSpeed"] = {speed.x, speed.y};
        c["drag"] = drag;
        templates.push_back(std::make_unique<engine::Template>(
            "templates/ui/test_damage_number_" + std::to_string(templates.size()), "test", std::move(root)));
        // The area gets a bare pointer; `templates` owns the object and keeps the earlier ones
        // alive at fixed addresses even when the vector grows.
        damageArea->damageNumPrefab = templates.back().get();
    }
    // Walks the area's children in order, so back() is the number added last. Objects being
    // destroyed are left out because they can stay in the child list until the frame ends.
    std::vector<UIDamageNum*> Numbers() const {
        std::vector<UIDamageNum*> out;
        for (engine::Transform* t : damageArea->GetTransform().Children())
            if (auto* n = t->Owner().GetComponent<UIDamageNum>(); n && !t->Owner().IsDestroying())
                out.push_back(n);
        return out;
    }
    static int Shown(const UIDamageNum* n) { return std::stoi(n->text->GetText()); }

    std::vector<std::unique_ptr<engine::Template>> templates;
    engine::Camera* camera = nullptr;
    game::UIGame* game = nullptr;
    UIDamageNumArea* damageArea = nullptr;
    UIHudArea* hudArea = nullptr;
};

TEST_F(FloatingNumbersTest, JitterIsUpToAFifthEitherWayRoundedHalfToEven) {
    // The results fit 20 x 0.2 x (r - 0.5), rounded: a spread of 4 centred on zero, so r = 0 gives
    // -2 and r = 1 gives +2. Some draws are picked to hit halves: 0.625 gives 4 x 0.125 = 0.5, and
    // 0.875 gives 1.5.
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0), -2);
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 1), 2);
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0.5f), 0);
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0.625f), 0);   // +0.5: to even
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0.375f), 0);   // -0.5: to even
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0.875f), 2);   // +1.5: to even
    EXPECT_EQ(UIDamageNumArea::JitterOffset(20, 0.2f, 0.6875f), 1);  // +0.75
    // For a damage of 1 the offset stays within 0.1 of zero and rounds to nothing.
    for (float r : {0.0f, 0.3f, 0.5f, 0.99f, 1.0f})
        EXPECT_EQ(UIDamageNumArea::JitterOffset(1, 0.2f, r), 0) << r;
}

TEST_F(FloatingNumbersTest, JitteredNumbersStayWithinAFifthAndAreEachANewObject) {
    std::set<int> seen;
    std::set<const engine::SceneObject*> objects;
    for (int i = 0; i < 200; ++i) {
        damageArea->Add(20, 0.2f, Vec3(0), false);
        const std::vector<UIDamageNum*> now = Numbers();
        // Each round adds two and no frame runs in between, so after the first of round i there
        // are 2i + 1: 1, 3, 5 and so on.
        ASSERT_EQ(now.size(), static_cast<size_t>(2 * i + 1));
        seen.insert(Shown(now.back()));
        objects.insert(&now.back()->Owner());
        damageArea->Add(1, 0.2f, Vec3(0), false);
        EXPECT_EQ(Shown(Numbers().back()), 1);
        objects.insert(&Numbers().back()->Owner());
    }
    // Both ends have to turn up in 200 draws. An offset of -2 needs a draw below 0.125, about one
    // in eight if the draws are even; a much shorter loop could miss an end at times.
    EXPECT_EQ(*seen.begin(), 18);
    EXPECT_EQ(*seen.rbegin(), 22);
    // All 400 objects are alive at once, so distinct addresses prove distinct objects.
    EXPECT_EQ(objects.size(), 400u);  // never pooled
}

TEST_F(FloatingNumbersTest, ANumberStartsAtTheHitOnTheCanvasAndKeepsItsPlace) {
    const Vec3 hit(2, 1.5f, 0);
    damageArea->Add(37, hit, false);
    UIDamageNum* n = Numbers().back();
    EXPECT_EQ(n->text->GetText(), "37");
    // The mapped point: the viewport position times the canvas, from its centre.
    const Vec3 v = camera->WorldToViewportPoint(hit);
    const Vec2 size = canvas->Size();
    // For example, a viewport x of 0.75 on a canvas 1000 wide gives 750 - 500 = 250, right of the
    // centre.
    const Vec2 expected(v.x * size.x - size.x / 2, v.y * size.y - size.y / 2);
    EXPECT_NEAR(n->UiPos().x, expected.x, 1e-3f);
    EXPECT_NEAR(n->UiPos().y, expected.y, 1e-3f);
    EXPECT_GT(expected.x, 0);  // right of the centre, as the point is
    EXPECT_EQ(game->WorldToCanvas(hit), expected);
    const Vec2 placed = n->GetComponent<engine::RectTransform>()->AnchoredPosition();
    EXPECT_NEAR(placed.x, expected.x, 1e-3f);
    // Not moving: it stays even when the camera moves.
    camera->GetTransform().SetPosition(Vec3(5, 0, -10));
    Frames(10);
    // The world point is mapped once, in Add; a number that tracked it would have slid left as the
    // camera went right.
    EXPECT_NEAR(n->GetComponent<engine::RectTransform>()->AnchoredPosition().x, expected.x, 1e-3f);
    // Negative damage keeps its sign; a critical hit is gold.
    damageArea->Add(-5, hit, true);
    EXPECT_EQ(Numbers().back()->text->GetText(), "-5");
    EXPECT_EQ(Numbers().back()->text->GetColor(), UIDamageNum::CRITICAL_COLOR);
    EXPECT_EQ(n->text->GetColor(), engine::Color(1, 1, 1, 1));
}

TEST_F(FloatingNumbersTest, ANumberFliesOffWithinItsRadiusAndSlowsDown) {
    Motion(Vec2(30, 60), Vec2(200, 400), 2);
    for (int i = 0; i < 50; ++i) damageArea->Add(10, Vec3(0), false);
    for (UIDamageNum* n : Numbers()) {
        // The hit at the origin maps to the canvas centre, so the length of the position is the
        // distance from the hit. No frame has run yet, so place and speed are still as Add left
        // them.
        const float d = glm::length(n->UiPos());
        EXPECT_GE(d, 30 - 1e-3f);
        EXPECT_LE(d, 60 + 1e-3f);
        const float s = glm::length(n->CurSpeedEmit());
        EXPECT_GE(s, 200 - 1e-3f);
        EXPECT_LE(s, 400 + 1e-3f);
    }
    UIDamageNum* n = Numbers().front();
    const Vec2 start = n->UiPos(), v0 = n->CurSpeedEmit();
    Frame();
    // One frame: the speed lerps towards zero by drag x dt, then moves the number.
    const Vec2 v1 = v0 * (1 - 2 * DT);
    EXPECT_NEAR(n->CurSpeedEmit().x, v1.x, 1e-3f);
    // Uses v1, not v0: the number moves by the speed already slowed in this frame.
    EXPECT_NEAR(n->UiPos().x, start.x + v1.x * DT, 1e-3f);
    EXPECT_NEAR(n->GetComponent<engine::RectTransform>()->AnchoredPosition().y, n->UiPos().y, 1e-3f);
    Seconds(5);
    // A drag of 2 over 5 s shrinks the speed by about e^-10, or 0.00005, far under the 1% asked
    // for.
    EXPECT_LT(glm::length(n->CurSpeedEmit()), glm::length(v0) * 0.01f);
}

TEST_F(FloatingNumbersTest, NoRadiusNoSpeedAndFullDragMeanNoMovement) {
    damageArea->Add(10, Vec3(0), false);
    UIDamageNum* still = Numbers().back();
    EXPECT_EQ(still->UiPos(), Vec2(0));
    Frames(5);
    EXPECT_EQ(still->UiPos(), Vec2(0));
    // drag x dt of 1 or more stops it at once.
    Motion(Vec2(0), Vec2(300, 300), 1.0f / DT);
    damageArea->Add(10, Vec3(0), false);
    UIDamageNum* stopped = Numbers().back();
    // Equal ends of the range fix the length at 300, whatever the direction.
    EXPECT_NEAR(glm::length(stopped->CurSpeedEmit()), 300, 1e-3f);
    Frame();
    EXPECT_EQ(stopped->CurSpeedEmit(), Vec2(0));
    // It has not left its place, as the speed falls to zero before the first move is made.
    EXPECT_EQ(stopped->UiPos(), Vec2(0));
}

// ---- value pop-ups ----

class PopUpTest : public FloatingNumbersTest {
protected:
    void SetUp() override {
        FloatingNumbersTest::SetUp();
        // popUp is a member, so the address stored in the entry stays valid for the whole test.
        hudArea->prefabInfos.push_back({UIHudArea::Type::AddPoint, &popUp});
    }
    // Gives the first live pop-up, or null when there is none, so it suits tests with one pop-up
    // at a time.
    UIHudItem* Item() const {
        for (engine::Transform* t : hudArea->GetTransform().Children())
            if (auto* item = t->Owner().GetComponent<UIHudItem>(); item && !t->Owner().IsDestroying())
                return item;
        return nullptr;
    }
    // A step's time is the length of the move from it to the next: 0.2 s from step 0 to 1, 0.5 s
    // from 1 to 2. The position tween is relative, so offsets count from where the pop-up was
    // placed.
    engine::Template popUp{"templates/ui/test_pop_up", "test", nlohmann::json::parse(R"({
        "name": "Pop Up",
        "components": [
            {"type": "RectTransform", "sizeDelta": [300, 100]},
            {"type": "Text", "text": "", "fontSize": 64},
            {"type": "UIHudItem", "text": {"ref": ".", "component": "Text"},
             "stepInfos": [
                {"alpha": 0, "scale": 0.5, "offset": [0, 0], "ease": "Linear", "time": 0.2},
                {"alpha": 1, "scale": 1.2, "offset": [0, 80], "ease": "Linear", "time": 0.5},
                {"alpha": 0, "scale": 1, "offset": [0, 200], "ease": "Linear", "time": 9}
             ]},
            {"type": "TweenAlpha"},
            {"type": "TweenScale"},
            {"type": "TweenPosition", "relative": true, "ignoreStartState": true}
        ]})")};
};

TEST_F(PopUpTest, KeyframesPlayInTurnThenThePopUpGoesAfterTheirTimes) {
    hudArea->Add(25, Vec2(2, 1), UIHudArea::Type::AddPoint);
    UIHudItem* item = Item();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text->GetText(), "+ 25");
    auto* rect = item->GetComponent<engine::RectTransform>();
    const Vec2 placed = game->WorldToCanvas(Vec3(2, 1, 0));
    EXPECT_NEAR(rect->AnchoredPosition().x, placed.x, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, placed.y, 1e-3f);
    auto* alpha = item->GetComponent<game::TweenAlpha>();
    auto* scale = item->GetComponent<game::TweenScale>();
    // The first move starts from the first keyframe.
    EXPECT_NEAR(item->text->GetColor().a, 0, 1e-4f);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 0.5f, 1e-4f);
    // Halfway through the first move (linear): halfway between keyframes 0 and 1.
    Seconds(0.1f);
    EXPECT_NEAR(item->text->GetColor().a, 0.5f, 0.03f);
    // (0.5 + 1.2) / 2 = 0.85, and the offset below is half of 80.
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 0.85f, 0.03f);
    EXPECT_NEAR(rect->AnchoredPosition().y, placed.y + 40, 2);
    // At the end of the first move: keyframe 1; then the second move towards keyframe 2.
    Seconds(0.1f);
    Frame();
    // valueOut is where the move starts and valueIn where it ends, so alpha now goes from 1 (step
    // 1) to 0 (step 2).
    EXPECT_NEAR(alpha->valueOut, 1, 1e-5f);
    EXPECT_NEAR(alpha->valueIn, 0, 1e-5f);
    EXPECT_EQ(scale->valueIn, Vec3(1));
    // A quarter of a second into the half-second second move (within a frame or two).
    Seconds(0.25f);
    EXPECT_NEAR(item->text->GetColor().a, 0.5f, 0.07f);
    // Halfway from 80 to 200 is 140. The move covers 240 units a second, so each frame of lag
    // counts for 240 x DT; hence the wider margin.
    EXPECT_NEAR(rect->AnchoredPosition().y, placed.y + 140, 10);
    EXPECT_NEAR(rect->AnchoredPosition().x, placed.x, 1e-3f);
    // 0.7 s in all (the last keyframe's time is not used): gone.
    Seconds(0.2f);
    // 0.1 + 0.1 + 0.25 + 0.2 = 0.65 s and one frame so far, just short of 0.7; the next 0.1 s goes
    // past the end.
    EXPECT_NE(Item(), nullptr);
    Seconds(0.1f);
    EXPECT_EQ(Item(), nullptr);
}

TEST_F(PopUpTest, KeyframesRunInRealTime) {
    engine::Time::SetTimeScale(0.1f);
    hudArea->Add(5, Vec2(0), UIHudArea::Type::AddPoint);
    ASSERT_NE(Item(), nullptr);
    // Past the 0.7 s of moves in real time, but at a scale of 0.1 game time advances only 0.08 s,
    // which would leave the pop-up in place.
    Seconds(0.8f);
    EXPECT_EQ(Item(), nullptr);
}

TEST_F(PopUpTest, FewerThanTwoKeyframesGoAtOnce) {
    nlohmann::json root = popUp.Root();
    // The outer braces hold one element. Its inner pairs each start with a string, which makes
    // nlohmann build an object from them, while {0, 0} becomes an array.
    root["components"][2]["stepInfos"] = nlohmann::json::array(
        {{{"alpha", 1}, {"scale", 1}, {"offset", {0, 0}}, {"ease", "Linear"}, {"time", 3}}});
    engine::Template single("templates/ui/test_pop_up_single", "test", root);
    hudArea->prefabInfos = {{UIHudArea::Type::AddPoint, &single}};
    hudArea->Add(5, Vec2(0), UIHudArea::Type::AddPoint);
    // Already on its way out inside Add; gone at the end of the frame.
    ASSERT_EQ(hudArea->GetTransform().Children().size(), 1u);
    EXPECT_TRUE(hudArea->GetTransform().Children()[0]->Owner().IsDestroying());
    Frame();
    EXPECT_TRUE(hudArea->GetTransform().Children().empty());
}

TEST_F(PopUpTest, EachPopUpIsANewObject) {
    hudArea->Add(1, Vec2(0), UIHudArea::Type::AddPoint);
    const engine::SceneObject* first = &Item()->Owner();
    // Longer than the 0.7 s a pop-up lasts, so the first has left the area before the second is
    // added.
    Seconds(1);
    hudArea->Add(2, Vec2(0), UIHudArea::Type::AddPoint);
    ASSERT_NE(Item(), nullptr);
    EXPECT_NE(&Item()->Owner(), first);
    EXPECT_EQ(hudArea->GetTransform().Children().size(), 1u);
}

TEST_F(PopUpTest, ATypeWithoutAnEntryIsASetUpError) {
    hudArea->prefabInfos.clear();
    engine::LogCapture capture;
    hudArea->Add(5, Vec2(0), UIHudArea::Type::AddPoint);
    EXPECT_EQ(Item(), nullptr);
    EXPECT_EQ(capture.Errors().size(), 1u);
    // An entry without a template adds nothing, quietly.
    hudArea->prefabInfos.push_back({UIHudArea::Type::AddPoint, nullptr});
    hudArea->Add(5, Vec2(0), UIHudArea::Type::AddPoint);
    EXPECT_EQ(Item(), nullptr);
    // Still the one error from the first Add; the second logged none.
    EXPECT_EQ(capture.Errors().size(), 1u);
}

}  // namespace

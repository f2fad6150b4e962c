// The pop tip stack's queue, steps and pool, and the banner's timed sequence.

#include <nlohmann/json.hpp>

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "game/tween/TweenAlpha.h"
#include "game/tween/TweenPosition.h"
#include "game/tween/TweenScale.h"
#include "game/tween/TweenSize.h"
#include "game/ui/UIGame.h"
#include "game/ui/UINotification.h"
#include "game/ui/UIPopTip.h"
#include "game/ui/UIPopTipItem.h"
#include "tests/game/ui/UiFixture.h"

using engine::Vec2;
using game::PopTipContent;
using game::PopTipType;
using game::UIPopTip;
using game::UIPopTipItem;
using ui_test::DT;

namespace {

class PopTipsTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        stack = Widget("Tips", {600, 400}, {0, 400})->Owner().AddComponent<UIPopTip>();
        stack->addTime = 0.5f;
        stack->timeStep = 0.2f;
        // In below, up to the middle, on up, out at the top.
        stack->stepInfos = {{0, 0.5f, Vec2(0, -80), 10},
                            {1, 1, Vec2(0, 0), 10},
                            {0.8f, 0.9f, Vec2(0, 80), 10},
                            {0, 0.8f, Vec2(0, 160), 10}};
        stack->popTipItemPrefab = &label;
        Frame();
    }
    std::vector<UIPopTipItem*> Active() const {
        std::vector<UIPopTipItem*> out;
        for (const auto& r : stack->ActiveItems()) out.push_back(r.Get());
        return out;
    }
    std::vector<int> Steps() const {
        std::vector<int> out;
        for (const auto& r : stack->ActiveItems()) out.push_back(r->step);
        return out;
    }
    // Frames until the number of labels released (ever made or reused) grows; seconds taken.
    float SecondsUntilRelease(int maxFrames = 200) {
        const size_t before = releases;
        for (int i = 1; i <= maxFrames; ++i) {
            Frame();
            if (releases > before) return static_cast<float>(i) * DT;
        }
        return -1;
    }
    // A release takes one pending request.
    void Frame(float dt = DT) {
        const size_t pending = stack->PendingCount();
        UiFixture::Frame(dt);
        if (stack->PendingCount() < pending) ++releases;
    }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / DT)); i < n; ++i) Frame();
    }

    engine::Template label{"templates/ui/test_pop_tip", "test", nlohmann::json::parse(R"({
        "name": "Tip",
        "components": [
            {"type": "RectTransform", "sizeDelta": [600, 90]},
            {"type": "Text", "text": "", "fontSize": 44},
            {"type": "UIPopTipItem", "text": {"ref": ".", "component": "Text"}},
            {"type": "TweenAlpha", "easeIn": "Linear", "easeOut": "Linear"},
            {"type": "TweenScale", "easeIn": "Linear", "easeOut": "Linear"},
            {"type": "TweenPosition", "easeIn": "Linear", "ignoreStartState": true}
        ]})")};
    UIPopTip* stack = nullptr;
    size_t releases = 0;
};

TEST_F(PopTipsTest, RequestsAreReleasedAddTimeApartAndEachReleaseStepsTheOthers) {
    stack->AddPureText("one");
    stack->AddPureText("two");
    stack->AddPureText("three");
    EXPECT_EQ(stack->PendingCount(), 3u);
    EXPECT_NEAR(SecondsUntilRelease(), 0.5f, 1.5f * DT);
    EXPECT_EQ(Steps(), std::vector<int>{1});
    EXPECT_EQ(Active()[0]->text->GetText(), "one");
    EXPECT_NEAR(SecondsUntilRelease(), 0.5f, 1.5f * DT);
    EXPECT_EQ(Steps(), (std::vector<int>{2, 1}));
    EXPECT_NEAR(SecondsUntilRelease(), 0.5f, 1.5f * DT);
    // The first label reached the last step and left at once: two on screen, one pooled.
    EXPECT_EQ(Steps(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Active()[0]->text->GetText(), "two");
    EXPECT_EQ(Active()[1]->text->GetText(), "three");
    EXPECT_EQ(stack->IdleItems().size(), 1u);
    EXPECT_EQ(stack->PendingCount(), 0u);
    // Nothing pending: nothing more happens.
    Seconds(2);
    EXPECT_EQ(stack->ActiveItems().size(), 2u);
}

TEST_F(PopTipsTest, TheRetiredLabelPlaysItsLastMoveAndIsReusedNext) {
    for (const char* t : {"a", "b", "c"}) stack->AddPureText(t);
    Seconds(1.6f);
    ASSERT_EQ(stack->IdleItems().size(), 1u);
    UIPopTipItem* retired = stack->IdleItems().front().Get();
    EXPECT_EQ(retired->step, 3);
    EXPECT_FALSE(retired->isActive);
    EXPECT_EQ(retired->text->GetText(), "a");
    // It fades along its last move (towards step 3's opacity of 0) while already pooled.
    auto* alpha = retired->GetComponent<game::TweenAlpha>();
    EXPECT_NEAR(alpha->valueIn, 0, 1e-5f);
    EXPECT_NEAR(alpha->valueOut, 0.8f, 1e-5f);
    const engine::SceneObject* object = &retired->Owner();
    size_t objects = stack->GetTransform().Children().size();
    stack->AddPureText("d");
    EXPECT_GT(SecondsUntilRelease(), 0);
    EXPECT_EQ(stack->GetTransform().Children().size(), objects);  // no new label made
    EXPECT_EQ(&stack->ActiveItems().back()->Owner(), object);
    EXPECT_EQ(stack->ActiveItems().back()->text->GetText(), "d");
    EXPECT_EQ(stack->ActiveItems().back()->step, 1);
}

TEST_F(PopTipsTest, AReleaseStartsFromStepZeroAndMovesToStepOne) {
    stack->AddPureText("hello");
    EXPECT_GT(SecondsUntilRelease(), 0);
    UIPopTipItem* item = Active()[0];
    auto* rect = item->GetComponent<engine::RectTransform>();
    // From step 0 (below, transparent, half size) towards step 1 over timeStep.
    EXPECT_LT(rect->AnchoredPosition().y, -60);
    // The move began in the release frame, so one frame more than counted here has passed.
    UiFixture::Seconds(0.1f);
    const float done = (0.1f + DT) / 0.2f;
    EXPECT_NEAR(rect->AnchoredPosition().y, -80 + 80 * done, 1);
    EXPECT_NEAR(item->text->GetColor().a, done, 0.02f);
    UiFixture::Seconds(0.2f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.01f);
    EXPECT_NEAR(item->text->GetColor().a, 1, 1e-4f);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 1, 1e-4f);
}

TEST_F(PopTipsTest, TextsAndLevelStarts) {
    stack->AddPureText("Cart full!");
    stack->Add(PopTipType::Level, PopTipContent().Set("level", 3));
    stack->Add(PopTipType::PureText, PopTipContent());  // no text: an empty label
    Seconds(1.6f);
    ASSERT_EQ(stack->ActiveItems().size(), 2u);
    EXPECT_EQ(stack->IdleItems().front()->text->GetText(), "Cart full!");
    EXPECT_EQ(Active()[0]->text->GetText(), "LEVEL 3 STARTS");
    EXPECT_EQ(Active()[1]->text->GetText(), "");
    // A level start without its number is refused.
    engine::LogCapture capture;
    stack->Add(PopTipType::Level, PopTipContent().Set("text", "x"));
    EXPECT_EQ(stack->PendingCount(), 0u);
    EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(PopTipsTest, ALabelLeavesWhenItStaysTooLong) {
    stack->stepInfos[1].stayTime = 1;
    stack->AddPureText("short");
    EXPECT_GT(SecondsUntilRelease(), 0);
    UIPopTipItem* item = Active()[0];
    UiFixture::Seconds(0.95f);
    EXPECT_TRUE(item->isActive);
    UiFixture::Seconds(0.1f);
    EXPECT_FALSE(item->isActive);
    EXPECT_TRUE(stack->ActiveItems().empty());
    ASSERT_EQ(stack->IdleItems().size(), 1u);
    EXPECT_EQ(stack->IdleItems().front().Get(), item);
    EXPECT_EQ(item->step, 2);  // number of steps - 2
    // It fades out from its step and shrinks to half.
    UiFixture::Seconds(0.3f);
    EXPECT_NEAR(item->text->GetColor().a, 0, 1e-4f);
    EXPECT_NEAR(item->GetTransform().LocalScale().x, 0.5f, 1e-4f);
}

TEST_F(PopTipsTest, WithGrowingStayTimesTheLabelThatTimedOutIsTheOneThatLeaves) {
    stack->stepInfos[1].stayTime = 0.3f;
    stack->stepInfos[2].stayTime = 5;
    stack->addTime = 0.2f;
    stack->AddPureText("old");
    stack->AddPureText("new");
    Seconds(0.45f);  // both released: old at step 2, new at step 1
    ASSERT_EQ(Steps(), (std::vector<int>{2, 1}));
    UIPopTipItem* older = Active()[0];
    UIPopTipItem* newer = Active()[1];
    Seconds(0.4f);  // the newer one outstays its step's 0.3 s first
    EXPECT_FALSE(newer->isActive);
    ASSERT_EQ(stack->ActiveItems().size(), 1u);
    EXPECT_EQ(stack->ActiveItems().front().Get(), older);
    ASSERT_EQ(stack->IdleItems().size(), 1u);
    EXPECT_EQ(stack->IdleItems().front().Get(), newer);
    // More releases never step a label past the last step.
    for (int i = 0; i < 6; ++i) stack->AddPureText("more");
    Seconds(2);
    for (const auto& r : stack->ActiveItems()) EXPECT_LE(r->step, 3);
    for (const auto& r : stack->IdleItems()) EXPECT_LE(r->step, 3);
}

TEST_F(PopTipsTest, ClearRemovesWhatIsShownAndWhatWaits) {
    for (const char* t : {"a", "b", "c", "d"}) stack->AddPureText(t);
    Seconds(1.1f);
    ASSERT_EQ(stack->ActiveItems().size(), 2u);
    ASSERT_EQ(stack->PendingCount(), 2u);
    UiFixture::Seconds(0.3f);  // halfway to the next release
    stack->Clear();
    EXPECT_TRUE(stack->ActiveItems().empty());
    EXPECT_EQ(stack->PendingCount(), 0u);
    Frame();
    EXPECT_TRUE(stack->GetTransform().Children().empty());
    // The next request waits a full addTime, in a new label (none was pooled).
    stack->AddPureText("after");
    EXPECT_NEAR(SecondsUntilRelease(), 0.5f, 1.5f * DT);
    EXPECT_EQ(stack->GetTransform().Children().size(), 1u);
    EXPECT_EQ(Active()[0]->text->GetText(), "after");
}

// ---- banner ----

class BannerTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::RectTransform* root = Widget("Notification", {900, 160}, {0, 500});
        banner = root->Owner().AddComponent<game::UINotification>();
        alpha = root->Owner().AddComponent<game::TweenAlpha>();
        scale = root->Owner().AddComponent<game::TweenScale>();
        engine::RectTransform* body = Target("Body", {200, 160}, {0, 0}, &root->Owner().transform);
        size = body->Owner().AddComponent<game::TweenSize>();
        engine::RectTransform* flash = Target("Flash", {900, 160}, {0, 0}, &body->Owner().transform);
        highlight = flash->Owner().AddComponent<game::TweenAlpha>();
        engine::RectTransform* content = Target("Content", {900, 160}, {0, 0}, &body->Owner().transform);
        clear = content->Owner().AddComponent<game::TweenAlpha>();
        banner->icon = Target("Icon", {100, 100}, {-350, 0}, &content->Owner().transform)
                           ->Owner()
                           .GetComponent<engine::Image>();
        banner->text = Label("Text", &content->Owner().transform);
        banner->tweenAlpha = alpha;
        banner->tweenScale = scale;
        banner->tweenSize = size;
        banner->fillHighlight = highlight;
        banner->areaClear = clear;
        sound = Sound("cleared");
        banner->notificationInfos = {
            {"map_clear", engine::Sprite::Find("builtin:star"), "AREA CLEARED!", sound},
            {"silent", engine::Sprite::Find("builtin:check"), "Saved", nullptr}};
        root->Owner().SetActive(false);
        Frame();
    }
    // Which tweens are in, as a short word: Alpha Scale siZe Highlight Clear.
    std::string Look() const {
        std::string s;
        if (alpha->State()) s += "A";
        if (scale->State()) s += "S";
        if (size->State()) s += "Z";
        if (highlight->State()) s += "H";
        if (clear->State()) s += "C";
        return s;
    }
    // The sequence's looks at the given times after Show (game seconds).
    std::vector<std::string> LooksAt(const std::vector<float>& times) {
        std::vector<std::string> out;
        float t = 0;
        for (float at : times) {
            while (t + DT / 2 < at) {
                Frame();
                t += DT;
            }
            out.push_back(Look());
        }
        return out;
    }

    game::UINotification* banner = nullptr;
    game::TweenAlpha* alpha = nullptr;
    game::TweenScale* scale = nullptr;
    game::TweenSize* size = nullptr;
    game::TweenAlpha* highlight = nullptr;
    game::TweenAlpha* clear = nullptr;
    game::AudioData* sound = nullptr;
};

TEST_F(BannerTest, ShowPlaysTheTimedSequence) {
    banner->showTime = 3;
    banner->Show("map_clear");
    EXPECT_TRUE(banner->Owner().ActiveSelf());
    EXPECT_EQ(banner->text->GetText(), "AREA CLEARED!");
    EXPECT_EQ(banner->icon->sprite, engine::Sprite::Find("builtin:star"));
    EXPECT_EQ(Plays(sound), 1);
    // Grow in; at 0.7 s open with the flash; at 1.2 s the content; hold 3 s; close at 4.2 s;
    // fade out at 4.7 s. The banner stays active.
    EXPECT_EQ(
        LooksAt({0, 0.65f, 0.75f, 1.15f, 1.25f, 4.15f, 4.25f, 4.65f, 4.75f, 8}),
        (std::vector<std::string>{"AS", "AS", "ASZH", "ASZH", "ASZHC", "ASZHC", "ASH", "ASH", "H", "H"}));
    EXPECT_TRUE(banner->Owner().ActiveSelf());
}

TEST_F(BannerTest, ShowAgainDuringTheHoldStartsOver) {
    banner->Show("map_clear");
    LooksAt({2});
    EXPECT_EQ(Look(), "ASZHC");
    banner->Show("silent");
    EXPECT_EQ(banner->text->GetText(), "Saved");
    // From the grow-in: the banner grows in again with its content still open, which the
    // opening at 0.7 s and the content at 1.2 s replay; the hold ends 3 s after that.
    EXPECT_EQ(Look(), "ASZHC");
    EXPECT_EQ(alpha->CurValue(), alpha->valueOut);  // the grow-in replays from the start
    EXPECT_EQ(LooksAt({0.65f, 0.75f, 4.15f, 4.25f}),
              (std::vector<std::string>{"ASZHC", "ASZHC", "ASZHC", "ASH"}));
    EXPECT_EQ(Plays(sound), 1);  // the silent kind has no sound
}

TEST_F(BannerTest, AnUnknownKindOnlyActivatesTheBanner) {
    banner->Show("nothing like it");
    EXPECT_TRUE(banner->Owner().ActiveSelf());
    EXPECT_EQ(banner->text->GetText(), "");
    EXPECT_EQ(LooksAt({0, 1, 5}), (std::vector<std::string>{"", "", ""}));
}

TEST_F(BannerTest, TheWaitsFollowTheGamesTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    banner->Show("map_clear");
    // LooksAt counts frames of DT real seconds, so half a game second per real second.
    EXPECT_EQ(LooksAt({1.3f, 1.5f}), (std::vector<std::string>{"AS", "ASZH"}));
}

TEST_F(BannerTest, TheGameScreenHidesTheBannerOnCreation) {
    banner->Owner().SetActive(true);
    // The game screen has its references before it is created, as content gives them.
    auto* screen = engine::SceneObject::Create("Game Screen");
    screen->SetActive(false);
    auto* ui = screen->AddComponent<game::UIGame>();
    ui->notification = banner;
    screen->SetActive(true);
    EXPECT_FALSE(banner->Owner().ActiveSelf());
}

}  // namespace

// A hitbox crushing fragment after fragment shows at most one damage number every 0.15 s, on
// the game screen's area, each one a new object.

#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Template.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/ui/UIDamageNum.h"
#include "game/ui/UIDamageNumArea.h"
#include "game/ui/UIGame.h"
#include "game/vehicle/Hitbox.h"
#include "game/world/BuildingFrag.h"
#include "tests/game/ui/UiFixture.h"

using engine::Vec3;
using ui_test::DT;

namespace {

// Builds a small world in code: a main camera, a game screen with a damage number area, and
// trigger hitboxes that meet building fragments. Crush drops a new fragment into each hitbox every
// frame and watches the area's children for new numbers. It returns the times they appeared and
// gathers their objects and values in `objects` and `shown`, which the tests check against the
// hitbox's interval and damage.
class HitboxNumbersTest : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SceneObject* cam = engine::SceneObject::Create("Main Camera");
        cam->transform.SetPosition(Vec3(0, 3, -10));
        cam->AddComponent<engine::Camera>()->isMain = true;
        auto* screen = canvasObject->AddComponent<game::UIGame>();
        engine::RectTransform* area = Widget("Damage Numbers", {0, 0});
        // Anchors from 0 to 1 with a size of 0 stretch the area over the whole of its parent.
        area->anchorMin = engine::Vec2(0);
        area->anchorMax = engine::Vec2(1);
        numbers = area->Owner().AddComponent<game::UIDamageNumArea>();
        numbers->damageNumPrefab = &number;
        screen->areaDamageNum = numbers;
    }
    game::Hitbox* MakeHitbox(const Vec3& at, int damage) {
        engine::SceneObject* o = engine::SceneObject::Create("Hitbox");
        // Kept inactive until the layer, collider, body and damage are set, so the hitbox becomes
        // active as a complete object.
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Hitbox"));
        o->transform.SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        // Two wide, so hitboxes at x = -3 and x = 3 cover -4 to -2 and 2 to 4, and a fragment made
        // for one does not touch the other.
        box->SetSize(Vec3(2, 1, 1));
        box->SetIsTrigger(true);
        o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        auto* hitbox = o->AddComponent<game::Hitbox>();
        hitbox->damage = damage;
        o->SetActive(true);
        return hitbox;
    }
    // Tests pass a hitbox's own position, so the 0.4 cube starts wholly inside the 2 by 1 by 1
    // trigger.
    void MakeFrag(const Vec3& at) {
        engine::SceneObject* o = engine::SceneObject::Create("Fragment");
        o->SetActive(false);
        o->SetLayer(engine::Layers::NameToLayer("Building"));
        o->transform.SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f));
        o->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
        o->AddComponent<game::BuildingFrag>();
        o->SetActive(true);
    }
    // Plays `seconds` with a new fragment in each hitbox every frame; the times numbers appear.
    std::vector<float> Crush(const std::vector<Vec3>& hitboxes, float seconds) {
        // Breaking fragments asks for smoke, whose pool may not be in this content yet.
        engine::LogCapture quiet;
        std::vector<float> times;
        // Numbers already in the area are left out of the result.
        size_t seen = numbers->GetTransform().Children().size();
        float t = 0;
        for (int i = 0, n = static_cast<int>(seconds / DT); i < n; ++i) {
            for (const Vec3& at : hitboxes) MakeFrag(at);
            Frame();
            t += DT;
            const auto& children = numbers->GetTransform().Children();
            // Children past the last count are taken as new. This relies on numbers being added at
            // the end, and on none leaving in the frame another arrives.
            for (size_t k = seen; k < children.size(); ++k) {
                times.push_back(t);
                // A number object used twice would enter the set once, so a set as large as the
                // list of times means one object per number.
                objects.insert(&children[k]->Owner());
                shown.push_back(std::stoi(children[k]->Owner().GetComponent<engine::Text>()->GetText()));
            }
            seen = children.size();
        }
        return times;
    }

    // The area keeps a pointer to this template, so it has to live as long as numbers are being
    // made. The "." reference ties the number to the Text on its own object.
    engine::Template number{"templates/ui/test_hit_number", "test", nlohmann::json::parse(R"({
        "name": "Hit Number",
        "components": [
            {"type": "RectTransform", "sizeDelta": [200, 80]},
            {"type": "Text", "text": "0", "fontSize": 56},
            {"type": "UIDamageNum", "text": {"ref": ".", "component": "Text"}}
        ]})")};
    game::UIDamageNumArea* numbers = nullptr;
    std::set<const engine::SceneObject*> objects;
    std::vector<int> shown;
};

TEST_F(HitboxNumbersTest, AtMostOneNumberEveryPointOneFiveSecondsPerHitbox) {
    MakeHitbox(Vec3(0), 20);
    const std::vector<float> times = Crush({Vec3(0)}, 2);
    // Without a lower limit, a run that showed nothing would pass the checks below.
    ASSERT_GE(times.size(), 4u);
    // 2 / 0.15 is 13.3, cut to 13, plus one for the number shown at the very start: at most 14.
    EXPECT_LE(times.size(), static_cast<size_t>(2 / game::Hitbox::DAMAGE_NUM_INTERVAL) + 1);
    // Starts at the second number, as each gap needs the one before. The small allowance covers
    // rounding in the summed frame times.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], game::Hitbox::DAMAGE_NUM_INTERVAL - 1e-4f) << i;
    // Each is a new object, showing the damage give or take a tenth.
    EXPECT_EQ(objects.size(), times.size());
    for (int v : shown) {
        // A tenth of 20 is 2, which gives 18 to 22.
        EXPECT_GE(v, 18);
        EXPECT_LE(v, 22);
    }
}

TEST_F(HitboxNumbersTest, EachHitboxHasItsOwnPace) {
    MakeHitbox(Vec3(-3, 0, 0), 20);
    MakeHitbox(Vec3(3, 0, 0), 20);
    const std::vector<float> times = Crush({Vec3(-3, 0, 0), Vec3(3, 0, 0)}, 2);
    // Two hitboxes, two numbers at a time.
    EXPECT_GE(times.size(), 8u);
    // Twice the limit of a single hitbox, 2 * 14 = 28. Gaps are not compared here, because the
    // list mixes both hitboxes and two numbers may share a frame.
    EXPECT_LE(times.size(), 2 * (static_cast<size_t>(2 / game::Hitbox::DAMAGE_NUM_INTERVAL) + 1));
    EXPECT_EQ(objects.size(), times.size());
}

TEST_F(HitboxNumbersTest, WithoutAGameScreenHitboxesStillBreakAndShowNothing) {
    // Only the link to the screen is cleared. The area is still there, so Crush can watch it and
    // find that no number was added.
    game::UIGame::instance = nullptr;
    MakeHitbox(Vec3(0), 20);
    const std::vector<float> times = Crush({Vec3(0)}, 1);
    EXPECT_TRUE(times.empty());
}

}  // namespace

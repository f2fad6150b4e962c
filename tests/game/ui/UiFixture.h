#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Component.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/services/Haptics.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioData.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioUnit.h"
#include "game/core/EventBus.h"
#include "game/core/GameOptions.h"
#include "game/core/QualityData.h"

namespace ui_test {

namespace fs = std::filesystem;

constexpr float DT = 1.0f / 60.0f;

// A component that only owns listeners.
struct Owner : engine::Component {};

// A fresh runtime over the shipped content (or a fixture folder), an empty bus, a save folder
// of its own, and a canvas at the reference resolution on a portrait screen, so canvas units
// are screen pixels. Widgets are driven by pointer events at screen points, as a player's
// taps arrive.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { Start(RUBBLE_CONTENT_DIR); }
    void Start(const fs::path& content) {
        std::string pattern = ::testing::TempDir() + "rubble-game-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::SaveStore::SetDirectory(root / "saves");
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(content);
        engine::ProjectLoader::Load();
        engine::QualitySettings::Reset();
        engine::Haptics::Reset();
        engine::Input::Reset();
        engine::Random::Seed(11);
        game::EventBus::Reset();
        // The sound levels hook stays: the audio manager installed it when it was registered.
        game::QualityData::SetProfileHook(nullptr);
        engine::Screen::SetSize(1080, 1920);
        rt.emplace();
        canvasObject = engine::SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    }
    void TearDown() override {
        rt.reset();
        game::EventBus::Reset();
        game::QualityData::SetProfileHook(nullptr);
        engine::Assets::Clear();
        engine::QualitySettings::Reset();
        engine::Haptics::Reset();
        engine::Input::Reset();
        engine::SaveStore::Reset();
        engine::Screen::Reset();
        engine::Time::SetTimeScale(1);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A widget under parent (the canvas by default), anchored at the parent's centre.
    engine::RectTransform* Widget(const std::string& name, engine::Vec2 size = {200, 100},
                                  engine::Vec2 pos = {0, 0}, engine::Transform* parent = nullptr) {
        engine::SceneObject* o =
            engine::SceneObject::Create(name, parent ? parent : &canvasObject->transform);
        auto* r = o->AddComponent<engine::RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }
    // A widget the pointer can hit (it has an image).
    engine::RectTransform* Target(const std::string& name, engine::Vec2 size = {200, 100},
                                  engine::Vec2 pos = {0, 0}, engine::Transform* parent = nullptr) {
        engine::RectTransform* r = Widget(name, size, pos, parent);
        r->Owner().AddComponent<engine::Image>();
        return r;
    }
    engine::Text* Label(const std::string& name, engine::Transform* parent = nullptr) {
        return Widget(name, {400, 100}, {0, 0}, parent)->Owner().AddComponent<engine::Text>();
    }
    // The screen point at the centre of a widget (the canvas centre is the screen centre).
    static engine::Vec2 Centre(engine::Vec2 canvasPos) { return engine::Vec2(540, 960) + canvasPos; }

    void Frame(float dt = DT) { rt->Frame(dt); }
    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) rt->Frame(dt);
    }
    // Runs frames of DT until `seconds` of game time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / DT))); }
    void Press(engine::Vec2 p) {
        engine::Input::PointerDown(p);
        Frame();
    }
    void Release(engine::Vec2 p) {
        engine::Input::PointerUp(p);
        Frame();
    }
    void Tap(engine::Vec2 p) {
        Press(p);
        Release(p);
    }

    // A sound made in code that plays long enough to stay in use for the whole test.
    game::AudioData* Sound(const std::string& name) {
        sounds.push_back(std::make_unique<game::AudioData>());
        game::AudioData* d = sounds.back().get();
        d->name = name;
        d->clips = {engine::AudioClip::FromSamples(name, 1, 8000, std::vector<float>(8000 * 30, 0.0f))};
        return d;
    }
    // How many units of the sound are playing.
    static int Plays(const game::AudioData* d) {
        game::AudioManager* m = game::AudioManager::instance.Get();
        if (!m) return 0;
        int n = 0;
        for (const auto& ref : m->AudioUnits())
            if (const game::AudioUnit* u = ref.Get(); u && u->InUse() && u->AudioData() == d) ++n;
        return n;
    }

    // Records every delivery of the names, with the bool and string in the slot at that moment.
    struct Delivery {
        std::string name;
        bool flag = false;
        std::string text;
        bool operator==(const Delivery&) const = default;
    };
    void Record(const std::vector<std::string>& names) {
        if (!listener) listener = engine::SceneObject::Create("Listener")->AddComponent<Owner>();
        for (const std::string& n : names)
            game::EventBus::Listen(n, listener, [this, n] {
                deliveries.push_back(
                    {n, game::EventBus::GetPayloadBool(n), game::EventBus::GetPayloadString(n)});
            });
    }

    fs::path root;
    std::optional<engine::Runtime> rt;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::unique_ptr<game::AudioData>> sounds;
    Owner* listener = nullptr;
    std::vector<Delivery> deliveries;
};

}  // namespace ui_test

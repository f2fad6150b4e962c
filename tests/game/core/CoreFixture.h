#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/Haptics.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"
#include "game/core/GameOptions.h"
#include "game/core/QualityData.h"

namespace core_test {

namespace fs = std::filesystem;

// A component that only owns listeners.
struct Owner : engine::Component {};

// A fresh runtime over the shipped content, an empty bus and a save folder of its own under
// a temp dir that goes away afterwards. Content assets are forgotten between tests, so a
// test may change the shared PlayerData freely.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-game-core-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        saves = root / "saves";
        engine::SaveStore::SetDirectory(saves);
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        engine::ProjectLoader::Load();
        engine::QualitySettings::Reset();
        engine::Haptics::Reset();
        game::EventBus::Reset();
        game::GameOptions::SetSoundLevelsHook(nullptr);
        game::QualityData::SetProfileHook(nullptr);
        rt.emplace();
    }
    void TearDown() override {
        rt.reset();
        game::EventBus::Reset();
        game::GameOptions::SetSoundLevelsHook(nullptr);
        game::QualityData::SetProfileHook(nullptr);
        engine::Assets::Clear();
        engine::QualitySettings::Reset();
        engine::Haptics::Reset();
        engine::SaveStore::Reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A live object with an Owner, in the active scene.
    Owner* MakeOwner(const std::string& name = "Owner") {
        return engine::SceneObject::Create(name)->AddComponent<Owner>();
    }

    fs::path root;
    fs::path saves;
    std::optional<engine::Runtime> rt;
};

}  // namespace core_test

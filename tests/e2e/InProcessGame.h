#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/camera/ImpulseManager.h"
#include "engine/content/Assets.h"
#include "engine/content/ProjectLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/SaveStore.h"
#include "game/core/EventBus.h"

namespace e2e {

// The game in this process over the shipped content, with a save folder of its own: what the
// executable does before its first scene, for tests that then drive it frame by frame. Base is
// the gtest fixture kind (a plain or a parameterised test).
template <class Base = ::testing::Test>
class InProcessGame : public Base {
protected:
    // Call with ASSERT_NO_FATAL_FAILURE.
    void StartGame(const std::string& name, std::uint64_t seed) {
        std::string pattern = ::testing::TempDir() + "rubble-e2e-" + name + "-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        saves = pattern;
        engine::SaveStore::SetDirectory(saves);
        engine::Assets::Clear();
        engine::Assets::SetContentRoot(RUBBLE_CONTENT_DIR);
        engine::QualitySettings::Reset();
        engine::ImpulseManager::Get().Clear();
        engine::Input::Reset();
        game::EventBus::Reset();
        rt.emplace();
        ASSERT_TRUE(engine::ProjectLoader::Load());
        engine::Random::Seed(seed);
    }
    void StopGame() {
        rt.reset();
        engine::Input::Reset();
        game::EventBus::Reset();
        engine::ImpulseManager::Get().Clear();
        engine::Assets::Clear();
        engine::QualitySettings::Reset();
        engine::SaveStore::Reset();
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }

    std::filesystem::path saves;
    std::optional<engine::Runtime> rt;
};

}  // namespace e2e

/*
 * Gives each service test a private temporary directory and freshly reset process-wide services.
 * Set-up makes the directory, resets the services and then points the save store at a data path
 * inside it; tear-down resets the services first and removes the whole tree last. The free helpers
 * work on raw files, so tests can inspect or overwrite what a store keeps on disk.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Localization.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/SocialService.h"

namespace services_test {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// File names directly in `dir`, sorted.
inline std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    // With the error code a missing directory yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every service reset, and the data directory pointed at `<fresh temp dir>/data`; the temp
// dir (root) goes away afterwards. Tests look at root to see that nothing escapes data.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "rubble-services-XXXXXX";
        // mkdtemp replaces the six X characters in place, so root must be taken from pattern after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        ResetAll();
        // The fixture does not create data itself; a test that writes there directly creates it
        // first.
        engine::SaveStore::SetDirectory(data);
    }
    void TearDown() override {
        ResetAll();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void ResetAll() {
        engine::SaveStore::Reset();
        engine::SettingsStore::Reset();
        engine::Analytics::Reset();
        engine::SocialService::Reset();
        engine::Haptics::Reset();
        engine::Localization::Reset();
    }

    fs::path root;
    fs::path data;
};

}  // namespace services_test

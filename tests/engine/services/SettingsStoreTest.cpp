/*
 * Checks that settings change in memory at once but reach the file through Save, and that the
 * first read after a Reset loads that file again. Tests of persistence therefore run in the order
 * set, Save, Reset, read. Others plant file contents by hand and count the log lines that loading
 * produces.
 */
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/services/DocumentFile.h"

namespace services_test {
namespace {

using engine::LogCapture;
using engine::SettingsStore;

class SettingsStoreTest : public ServicesFixture {};

TEST_F(SettingsStoreTest, ValuesSurviveARestartOnlyAfterSave) {
    LogCapture cap;
    SettingsStore::SetInt("runs", 42);
    SettingsStore::SetInt("negative", -7);
    SettingsStore::SetFloat("volume", 0.1f);
    SettingsStore::SetFloat("whole", 2.0f);
    SettingsStore::SetString("name", "Ünïcødé player");
    SettingsStore::SetString("empty", "");
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::SetInt("unsaved", 1);

    SettingsStore::Reset();  // as if the game started again
    EXPECT_EQ(SettingsStore::GetInt("runs"), 42);
    EXPECT_EQ(SettingsStore::GetInt("negative"), -7);
    // 0.1 has no exact binary form, so exact equality holds only if the stored text gives back the
    // very same float.
    EXPECT_EQ(SettingsStore::GetFloat("volume"), 0.1f);
    // A float without a fraction must still come back as a float: if it were reloaded as an
    // integer, GetFloat would return its default.
    EXPECT_EQ(SettingsStore::GetFloat("whole"), 2.0f);
    EXPECT_EQ(SettingsStore::GetString("name"), "Ünïcødé player");
    EXPECT_TRUE(SettingsStore::HasKey("empty"));
    // The default differs from the stored value, which shows that an empty string counts as
    // present.
    EXPECT_EQ(SettingsStore::GetString("empty", "x"), "");
    EXPECT_FALSE(SettingsStore::HasKey("unsaved"));
    EXPECT_TRUE(cap.Lines().empty());
    // Kept beside the saves under a name no save key maps to.
    EXPECT_TRUE(fs::exists(data / SettingsStore::FILE_NAME));
}

TEST_F(SettingsStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    SettingsStore::SetInt("count", 3);
    SettingsStore::SetString("label", "x");
    SettingsStore::SetFloat("volume", 0.5f);
    EXPECT_EQ(SettingsStore::GetInt("absent", 9), 9);
    // Numbers are not converted between types: the integer 3 read as a float gives the default
    // 1.5, not 3.0.
    EXPECT_EQ(SettingsStore::GetFloat("count", 1.5f), 1.5f);
    EXPECT_EQ(SettingsStore::GetString("count", "d"), "d");
    EXPECT_EQ(SettingsStore::GetInt("label", -1), -1);
    EXPECT_EQ(SettingsStore::GetInt("volume", -1), -1);
    // Setting another type replaces the value.
    SettingsStore::SetString("count", "three");
    EXPECT_EQ(SettingsStore::GetInt("count", 0), 0);
    EXPECT_EQ(SettingsStore::GetString("count"), "three");
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetInt("b", 2);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::DeleteKey("a");
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    EXPECT_TRUE(SettingsStore::HasKey("b"));
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::Reset();
    // The deletion was saved before the Reset, so the key must not come back from the file.
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    EXPECT_EQ(SettingsStore::GetInt("b"), 2);

    LogCapture cap;
    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    // Wholesale deletion reaches the disk at once, backup included.
    EXPECT_TRUE(Names(data).empty());
    SettingsStore::Reset();
    EXPECT_FALSE(SettingsStore::HasKey("b"));
    EXPECT_TRUE(cap.Lines().empty());
    // And the store works again afterwards.
    SettingsStore::SetInt("c", 3);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::Reset();
    EXPECT_EQ(SettingsStore::GetInt("c"), 3);
}

TEST_F(SettingsStoreTest, UnreadableFileStartsEmptyWithOneErrorLine) {
    SettingsStore::SetInt("a", 1);
    ASSERT_TRUE(SettingsStore::Save());
    // Forty zero bytes replace the saved document, and the Reset after it forces the next read to
    // load them.
    WriteBytes(SettingsStore::FilePath(), std::string(40, '\0'));
    SettingsStore::Reset();
    // Capturing starts just before the read, so the error counted below comes from the load that
    // GetInt triggers.
    LogCapture cap;
    EXPECT_EQ(SettingsStore::GetInt("a", 5), 5);
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(SettingsStoreTest, EntriesOfOtherTypesAreSkipped) {
    fs::create_directories(data);
    WriteBytes(SettingsStore::FilePath(),
               engine::DocumentFile::Encode(R"({"ok": 1, "list": [1], "flag": true, "huge": 99999999999})"));
    LogCapture cap;
    EXPECT_EQ(SettingsStore::GetInt("ok"), 1);
    EXPECT_FALSE(SettingsStore::HasKey("list"));
    EXPECT_FALSE(SettingsStore::HasKey("flag"));
    EXPECT_FALSE(SettingsStore::HasKey("huge"));
    // One warning for each skipped entry: the list, the boolean, and 99999999999, which is above
    // the 32-bit limit of 2147483647. The good entry still loads, and the later key checks add no
    // more lines.
    EXPECT_EQ(cap.Count(engine::Log::Level::Warning), 3);
}

}  // namespace
}  // namespace services_test

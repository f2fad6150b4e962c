/*
 * Exercises a store that keeps one JSON document per key, each in its own file with a checked
 * header and a backup of the previous save. Most tests follow one path: save once or twice, damage
 * or replace files on disk, then load and compare both the document and the log lines. The store's
 * folder, the project settings and the environment are shared by the whole process, so tests that
 * change the last two put them back. The kill test adds a child process that is stopped in the
 * middle of saving.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/services/DocumentFile.h"

namespace services_test {
namespace {

using engine::DocumentFile;
using engine::LogCapture;
using engine::SaveStore;
using nlohmann::json;

// Mixes nested arrays, a fraction, a bool and integers so a round trip covers them together. Only
// money varies, which lets a test tell which save it got back. The fraction 0.25 is exact in
// binary, so comparing with equality is sound.
json PlayerDoc(int money) {
    return json{
        {"money", money},
        {"diamond", 3},
        {"vehicles", json::array({json{{"name", "Roller"},
                                       {"upgrades", json::array({json{{"name", "Speed"}, {"level", 2}},
                                                                 json{{"name", "Cart"}, {"level", 1}}})}}})},
        {"maps", json::array({json{{"name", "Town"}, {"progress", 0.25}}})},
        {"levelName", "Town"},
        {"enableSound", true},
        {"qualityLevel", 1}};
}

class SaveStoreTest : public ServicesFixture {};

TEST_F(SaveStoreTest, NestedDocumentRoundTrips) {
    const json doc = PlayerDoc(1234);
    LogCapture cap;
    EXPECT_FALSE(SaveStore::Has("Player Data"));
    // Asking for a key that was never saved is a normal answer, not an error; the check on the
    // captured errors at the end covers this call too.
    EXPECT_EQ(SaveStore::Load("Player Data"), std::nullopt);
    ASSERT_TRUE(SaveStore::Save("Player Data", doc));
    EXPECT_TRUE(SaveStore::Has("Player Data"));
    EXPECT_EQ(SaveStore::Load("Player Data"), doc);
    // Overwriting replaces the whole document.
    ASSERT_TRUE(SaveStore::Save("Player Data", json{{"money", 1}}));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro argument
    // at the comma inside the braces.
    EXPECT_EQ(SaveStore::Load("Player Data"), (json{{"money", 1}}));
    EXPECT_TRUE(cap.Errors().empty());
    // The name stays readable for someone looking at the folder.
    EXPECT_TRUE(fs::exists(data / "Player%20Data.json"));
}

TEST_F(SaveStoreTest, DirectoryIsCreatedAndDefaultsFollowXdg) {
    EXPECT_FALSE(fs::exists(data));
    ASSERT_TRUE(SaveStore::Save("k", json::object()));
    EXPECT_TRUE(fs::is_directory(data));

    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        fs::path expected;
    };
    // Unset, empty and relative values of XDG_DATA_HOME all fall back to the folder under HOME;
    // only the absolute path is used.
    const Case cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/rubble"},
        {nullptr, "/home/p", "/home/p/.local/share/rubble"},
        {"", "/home/p", "/home/p/.local/share/rubble"},
        {"relative/dir", "/home/p", "/home/p/.local/share/rubble"},
    };
    // Returns a copy, because the pointer from getenv may stop being valid once setenv changes the
    // variable. An unset variable gives nullopt, which is kept apart from an empty one.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    for (const Case& c : cases) {
        if (c.xdg)
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        // An EXPECT rather than an ASSERT, so a failing row still reaches the restore calls below.
        EXPECT_EQ(SaveStore::DefaultDataDirectory(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // A variable that was unset before is removed again instead of being left as an empty string.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);

    // An empty path selects the default folder. This runs after the environment is restored, and
    // it only compares paths, so nothing is written there.
    SaveStore::SetDirectory({});
    EXPECT_EQ(SaveStore::Directory(), SaveStore::DefaultDataDirectory());
}

TEST_F(SaveStoreTest, HostileKeysStayInsideTheDataFolder) {
    // The list mixes path syntax, control characters and names that resemble the store's own
    // output. "%2F" looks like an already encoded slash, and "x.json.bak" looks like the backup of
    // a key "x". The key with a NUL needs its length of 8 spelled out, or the string would end at
    // "nul".
    const std::string keys[] = {"Player Data",
                                "../escape",
                                "..",
                                ".",
                                "a/b/c",
                                "/etc/passwd",
                                "back\\slash",
                                "tab\tnew\nline",
                                std::string("nul\0byte", 8),
                                "%2F",
                                "%",
                                "~",
                                "x.json",
                                "x.json.bak",
                                "Ünïcødé",
                                "-",
                                "_"};
    LogCapture cap;
    // Every key is saved before the first one is read. Saving and reading in a single loop would
    // hide two keys that share a file.
    for (const std::string& key : keys) ASSERT_TRUE(SaveStore::Save(key, json{{"key", key}})) << key;
    // Each key reads back its own document: no two keys share a file.
    for (const std::string& key : keys) EXPECT_EQ(SaveStore::Load(key), (json{{"key", key}})) << key;
    EXPECT_TRUE(cap.Errors().empty());

    EXPECT_EQ(Names(root), std::vector<std::string>{"data"});
    std::size_t count = 0;
    // The walk is recursive, so a key that managed to create a subfolder would show up as an entry
    // that is not a regular file.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path() == data) continue;
        EXPECT_TRUE(e.is_regular_file()) << e.path();
        EXPECT_EQ(e.path().parent_path(), data) << e.path();
        ++count;
    }
    // One file per key: each was saved once, so there are no backups yet.
    EXPECT_EQ(count, std::size(keys));
    // The dot is byte 0x2E and the slash 0x2F, so "../" becomes "%2E%2E%2F" and the letters stay
    // as they are.
    EXPECT_EQ(SaveStore::FileNameFor("../escape"), "%2E%2E%2Fescape.json");
}

TEST_F(SaveStoreTest, EmptyOrOverlongKeysAreRefused) {
    // Seventy slashes make a key of only 70 characters, but each turns into "%2F", which gives 210
    // before the ".json" is added.
    for (const std::string& key : {std::string(), std::string(300, 'k'), std::string(70, '/')}) {
        LogCapture cap;
        EXPECT_FALSE(SaveStore::Save(key, json{{"a", 1}}));
        EXPECT_EQ(SaveStore::Load(key), std::nullopt);
        EXPECT_FALSE(SaveStore::Has(key));
        // Three calls but two error lines: the count leaves no room for Has to log as well as Save
        // and Load.
        EXPECT_EQ(cap.Errors().size(), 2u) << key.size();
    }
    EXPECT_TRUE(Names(data).empty());
}

TEST_F(SaveStoreTest, UnwritableFolderFailsWithAnErrorLine) {
    fs::create_directories(root / "blocker");
    WriteBytes(root / "blocker" / "file", "not a folder");
    // The parent of the new folder is a regular file, so creating it fails whatever rights the
    // test runs with. Permission bits would not stop root.
    SaveStore::SetDirectory(root / "blocker" / "file" / "data");
    LogCapture cap;
    EXPECT_FALSE(SaveStore::Save("Player Data", PlayerDoc(1)));
    EXPECT_TRUE(cap.Contains("cannot create folder"));
    EXPECT_EQ(cap.Errors().size(), 1u);
}

TEST_F(SaveStoreTest, DeleteAndDeleteAllRemoveOnlySaves) {
    ASSERT_TRUE(SaveStore::Save("one", json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("one", json{{"n", 2}}));  // leaves a backup too
    ASSERT_TRUE(SaveStore::Save("two", json{{"n", 2}}));
    ASSERT_TRUE(SaveStore::Save("three", json{{"n", 3}}));
    // Settings and analytics write into the same folder as the saves. The settings file also ends
    // in ".json", so that suffix alone cannot decide what DeleteAll removes.
    engine::SettingsStore::SetInt("volume", 7);
    ASSERT_TRUE(engine::SettingsStore::Save());
    engine::Analytics::DesignEvent("Boot");
    WriteBytes(data / "notes.txt", "mine");
    WriteBytes(data / "old.json.corrupt-1", "kept for inspection");
    // Both forms of temp name must be gone after DeleteAll, while the ".corrupt-1" and
    // ".unreadable-1" files stay.
    WriteBytes(data / "orphan.json.tmp", "left by a crash");
    WriteBytes(data / "orphan.json.tmp-4242-7", "left by a crash of a newer version");
    WriteBytes(data / "one.json.unreadable-1", "kept for inspection too");

    LogCapture cap;
    SaveStore::Delete("one");
    EXPECT_FALSE(SaveStore::Has("one"));
    EXPECT_EQ(SaveStore::Load("one"), std::nullopt);  // the backup went too
    EXPECT_TRUE(SaveStore::Has("two"));
    // Deleting an unknown key must add no error line; the check after DeleteAll covers it.
    SaveStore::Delete("never saved");

    SaveStore::DeleteAll();
    EXPECT_FALSE(SaveStore::Has("two"));
    EXPECT_FALSE(SaveStore::Has("three"));
    EXPECT_TRUE(cap.Errors().empty());
    EXPECT_EQ(Names(data), (std::vector<std::string>{"analytics.jsonl", "notes.txt", "old.json.corrupt-1",
                                                     "one.json.unreadable-1", "settings.store.json"}));
    // The listing above compares names only, so a stored value is read back as well.
    engine::SettingsStore::Reset();
    EXPECT_EQ(engine::SettingsStore::GetInt("volume"), 7);
}

// The damage done to one copy before reading.
enum class Damage { None, Missing, Truncated, Empty, ZeroFilled, FlippedByte, Garbage, GoodCheckBadJson };

// Reads the whole file, alters the bytes in memory and writes them back. None and Missing return
// early; for Missing, reaching the final write would bring the file back.
void Apply(Damage damage, const fs::path& file) {
    std::string bytes = ReadBytes(file);
    switch (damage) {
        case Damage::None:
            return;
        case Damage::Missing:
            fs::remove(file);
            return;
        case Damage::Truncated:
            // Cuts the file in half, as an interrupted write could.
            bytes.resize(bytes.size() / 2);
            break;
        case Damage::Empty:
            bytes.clear();
            break;
        case Damage::ZeroFilled:
            // Keeps the length, so a check of the file size alone would not notice this damage.
            bytes.assign(bytes.size(), '\0');
            break;
        case Damage::FlippedByte:
            // Flips a single bit five bytes from the end and leaves the length as it was. The file
            // must hold at least five bytes, or the index wraps around.
            bytes[bytes.size() - 5] ^= 0x20;
            break;
        case Damage::Garbage:
            // Valid JSON with a believable value, so it has to be refused for its lack of a header
            // and not for a parse error.
            bytes = "{\"money\": 99999999}";
            break;  // plain JSON without the check
        case Damage::GoodCheckBadJson:
            // The header is made for exactly these bytes and matches them. Only the JSON parser
            // can reject this copy.
            bytes = DocumentFile::Encode("{\"money\": ");
            break;
    }
    WriteBytes(file, bytes);
}

// True when a file is present but unreadable. A missing file does not count, because there is
// nothing to report or to put aside.
bool Damaged(Damage d) {
    return d != Damage::None && d != Damage::Missing;
}

struct CorruptionCase {
    const char* name;
    Damage main;
    Damage backup;
    int expectedMoney;  // -1: no document
};

// GoogleTest finds this overload through the argument's namespace and prints the case name;
// without it a failure would show the struct as raw bytes.
void PrintTo(const CorruptionCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface is added beside the plain fixture, so these cases run with the same setup as
// the other tests.
class SaveStoreCorruption : public SaveStoreTest, public ::testing::WithParamInterface<CorruptionCase> {};

// The previous save (money 1) is the backup of the newest (money 2).
TEST_P(SaveStoreCorruption, FallsBackOrReportsOnce) {
    const CorruptionCase& c = GetParam();
    const std::string key = "Player Data";
    const fs::path file = SaveStore::PathFor(key);
    const fs::path backup = DocumentFile::BackupPath(file);
    ASSERT_TRUE(SaveStore::Save(key, PlayerDoc(1)));
    ASSERT_TRUE(SaveStore::Save(key, PlayerDoc(2)));
    Apply(c.main, file);
    Apply(c.backup, backup);
    // Taken after the damage, so the copies put aside can later be compared with exactly what Load
    // found.
    const std::string mainBytes = fs::exists(file) ? ReadBytes(file) : "";
    const std::string backupBytes = fs::exists(backup) ? ReadBytes(backup) : "";

    LogCapture cap;
    // Has must be asked first. Load renames unreadable files aside, and after that the question
    // would be about a different folder.
    const bool has = SaveStore::Has(key);
    EXPECT_EQ(cap.Lines().size(), 0u) << "Has must stay quiet";
    const auto got = SaveStore::Load(key);
    if (c.expectedMoney < 0) {
        EXPECT_FALSE(has);
        EXPECT_EQ(got, std::nullopt);
        // Two damaged copies still give a single error line, and two missing ones give none.
        const bool anyDamage = Damaged(c.main) || Damaged(c.backup);
        EXPECT_EQ(cap.Errors().size(), anyDamage ? 1u : 0u);
    } else {
        EXPECT_TRUE(has);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, PlayerDoc(c.expectedMoney));
        EXPECT_TRUE(cap.Errors().empty());
    }
    // Unreadable copies are renamed aside with their bytes intact, never deleted.
    fs::path mainAside = file, backupAside = backup;
    mainAside += ".corrupt-1";
    backupAside += ".corrupt-1";
    // True when the main copy was damaged or missing, which is when Load goes on to the backup.
    const bool mainRead = c.main != Damage::None;  // a good main is never put aside
    EXPECT_EQ(fs::exists(mainAside), mainRead && Damaged(c.main));
    if (fs::exists(mainAside)) {
        EXPECT_EQ(ReadBytes(mainAside), mainBytes);
    }
    // A bad backup is put aside only if Load had to look at it. In "BackupZeroFilled" the main
    // copy is good, so the bad backup stays in place; in "MissingBadBackup" it is renamed although
    // there is no main file to rename.
    EXPECT_EQ(fs::exists(backupAside), mainRead && Damaged(c.backup) && c.expectedMoney < 0);
    if (fs::exists(backupAside)) {
        EXPECT_EQ(ReadBytes(backupAside), backupBytes);
    }

    // The store carries on: the next save is read back, and the loaded one is its backup.
    ASSERT_TRUE(SaveStore::Save(key, PlayerDoc(3)));
    EXPECT_EQ(SaveStore::Load(key), PlayerDoc(3));
    // Losing the new main copy must uncover the document loaded above. For "Intact" that is money
    // 2, moved to the backup by the save of 3; for "MainTruncated" it is 1, which was the backup
    // already. With no document loaded there is nothing to uncover, so those cases are skipped.
    if (c.expectedMoney >= 0) {
        Apply(Damage::ZeroFilled, file);
        LogCapture quiet;
        EXPECT_EQ(SaveStore::Load(key), PlayerDoc(c.expectedMoney));
    }
}

// Expected money is 2 when the main copy is good, 1 when only the backup is, and -1 when neither
// can be read. The last argument uses the case name as the test name suffix, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreCorruption,
    ::testing::Values(CorruptionCase{"Intact", Damage::None, Damage::None, 2},
                      CorruptionCase{"MainTruncated", Damage::Truncated, Damage::None, 1},
                      CorruptionCase{"MainEmpty", Damage::Empty, Damage::None, 1},
                      CorruptionCase{"MainZeroFilled", Damage::ZeroFilled, Damage::None, 1},
                      CorruptionCase{"MainFlippedByte", Damage::FlippedByte, Damage::None, 1},
                      CorruptionCase{"MainWithoutCheck", Damage::Garbage, Damage::None, 1},
                      CorruptionCase{"MainBadJson", Damage::GoodCheckBadJson, Damage::None, 1},
                      CorruptionCase{"MainMissing", Damage::Missing, Damage::None, 1},
                      CorruptionCase{"BackupZeroFilled", Damage::None, Damage::ZeroFilled, 2},
                      CorruptionCase{"BackupMissing", Damage::None, Damage::Missing, 2},
                      CorruptionCase{"BothTruncated", Damage::Truncated, Damage::Truncated, -1},
                      CorruptionCase{"BothZeroFilled", Damage::ZeroFilled, Damage::ZeroFilled, -1},
                      CorruptionCase{"ZeroFilledNoBackup", Damage::ZeroFilled, Damage::Missing, -1},
                      CorruptionCase{"MissingBadBackup", Damage::Missing, Damage::Garbage, -1},
                      CorruptionCase{"BadJsonZeroBackup", Damage::GoodCheckBadJson, Damage::ZeroFilled, -1},
                      CorruptionCase{"BothMissing", Damage::Missing, Damage::Missing, -1}),
    [](const ::testing::TestParamInfo<CorruptionCase>& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, BothCopiesBadLogsOneLineNamingTheFilesKeptAside) {
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 2}}));
    const fs::path file = SaveStore::PathFor("slot");
    Apply(Damage::ZeroFilled, file);
    Apply(Damage::Truncated, DocumentFile::BackupPath(file));
    LogCapture cap;
    EXPECT_EQ(SaveStore::Load("slot"), std::nullopt);
    ASSERT_EQ(cap.Errors().size(), 1u);
    const std::string line = cap.Errors()[0];
    EXPECT_NE(line.find("save 'slot'"), std::string::npos) << line;
    EXPECT_NE(line.find("slot.json.corrupt-1"), std::string::npos) << line;
    EXPECT_NE(line.find("slot.json.bak.corrupt-1"), std::string::npos) << line;
    // Both bad copies were renamed, not copied, so nothing remains under the live names.
    EXPECT_EQ(Names(data), (std::vector<std::string>{"slot.json.bak.corrupt-1", "slot.json.corrupt-1"}));
    // Now genuinely absent: asking again says nothing.
    EXPECT_EQ(SaveStore::Load("slot"), std::nullopt);
    EXPECT_EQ(cap.Errors().size(), 1u);
    // A second loss is kept under the next free name.
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 3}}));
    // The earlier load moved both old copies away, so the save of 3 has no backup. Emptying it
    // loses the only copy, and since "corrupt-1" is taken the file becomes "corrupt-2".
    Apply(Damage::Empty, file);
    EXPECT_EQ(SaveStore::Load("slot"), std::nullopt);
    EXPECT_TRUE(fs::exists(data / "slot.json.corrupt-2"));
}

TEST_F(SaveStoreTest, SavingOverABadCopyKeepsTheGoodBackup) {
    const fs::path file = SaveStore::PathFor("slot");
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 2}}));
    Apply(Damage::ZeroFilled, file);  // the newest copy rots on disk, unnoticed
    LogCapture cap;
    // The main copy is now zeros and the backup holds 1. Simply moving main to backup here would
    // overwrite that 1 with the zeros, so Save has to check the old copy before it rotates.
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 3}}));
    EXPECT_TRUE(cap.Contains("unreadable copy", engine::Log::Level::Warning));
    EXPECT_TRUE(fs::exists(data / "slot.json.corrupt-1"));
    // The backup is still the last good copy (1), not the rotten one.
    Apply(Damage::Truncated, file);
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 1}}));
    // Putting the bad copy aside during a save, and falling back during a load, stay below error
    // level because a document could still be served.
    EXPECT_TRUE(cap.Errors().empty());
}

TEST_F(SaveStoreTest, LeftoverTempFileIsIgnoredAndReplaced) {
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 1}}));
    const fs::path temp = DocumentFile::TempPath(SaveStore::PathFor("slot"));
    // Resembles a save cut off partway: it starts with the usual magic, but the JSON breaks off.
    WriteBytes(temp, "#rubble-doc 1 999 00000000\n{\"n\":");
    LogCapture cap;
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 2}}));
    // The next save of the same key must clear the leftover and not fail because the name is
    // taken.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 2}}));
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(SaveStoreTest, OversizeFilesAreRefused) {
    const fs::path file = SaveStore::PathFor("big");
    // Nothing has been saved yet, so the folder is missing, and an ofstream does not create
    // folders.
    fs::create_directories(data);
    {
        // Sparse, so the test costs no disk; reading it whole would cost 64 MiB of memory.
        std::ofstream(file).put('#');
        // The temporary stream above closes at the end of its statement, so the first byte is
        // written before the file grows. The new size is 64 << 20, or 67108864 bytes.
        fs::resize_file(file, std::uintmax_t{64} << 20);
    }
    LogCapture cap;
    EXPECT_EQ(SaveStore::Load("big"), std::nullopt);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_TRUE(cap.Contains("byte limit"));

    // One byte over the limit, with a good backup: refused loudly, the backup serves.
    ASSERT_TRUE(SaveStore::Save("big", json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("big", json{{"n", 2}}));
    // Main held 2 and the backup 1. One byte past the limit tests the boundary itself, where the
    // 64 MiB file was far beyond it.
    WriteBytes(file, std::string(DocumentFile::MAX_FILE_BYTES + 1, ' '));
    cap.Clear();
    EXPECT_EQ(SaveStore::Load("big"), (json{{"n", 1}}));
    // Unlike the corruption cases, an oversize main copy is an error even though the backup can
    // serve.
    EXPECT_EQ(cap.Errors().size(), 1u);
    EXPECT_TRUE(cap.Contains("byte limit"));

    // A document that would not be readable is not written, and the stored one stays.
    cap.Clear();
    ASSERT_TRUE(SaveStore::Save("big", json{{"n", 3}}));
    // The string alone fills the limit, so the JSON around it pushes the document over.
    EXPECT_FALSE(SaveStore::Save("big", json{{"blob", std::string(DocumentFile::MAX_FILE_BYTES, 'x')}}));
    EXPECT_TRUE(cap.Contains("byte limit"));
    EXPECT_EQ(SaveStore::Load("big"), (json{{"n", 3}}));
}

TEST_F(SaveStoreTest, InvalidTextIsRefusedNotWrittenHalf) {
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 1}}));
    LogCapture cap;
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this string cannot be written as JSON text.
    // The failure must arrive as false with one error line, not as an exception, and the stored
    // document must survive.
    EXPECT_FALSE(SaveStore::Save("slot", json{{"name", std::string("\xff\xfe")}}));
    EXPECT_EQ(cap.Errors().size(), 1u);
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 1}}));
}

// Alternating large and small documents, so a mix of two would show.
json SequenceDoc(std::uint64_t seq) {
    // Everything in the document follows from seq, so the parent process can rebuild the expected
    // content from the number alone. For example, 1000001 gives 3000 items tagged "item-1000001",
    // and 1000000 gives the small form with [1000000, 1000001].
    json doc{{"seq", seq}};
    if (seq % 2) {
        json items = json::array();
        for (int i = 0; i < 3000; ++i)
            items.push_back(json{{"i", i}, {"tag", "item-" + std::to_string(seq)}});
        doc["items"] = std::move(items);
    } else {
        doc["small"] = json{{"nested", json::array({seq, seq + 1})}};
    }
    return doc;
}

// A pipe read may return fewer bytes than asked for, so this loops until the whole number is in.
// End of file and errors both return false, and seq may then be partly overwritten; callers should
// use it only after true.
bool ReadSeq(int fd, std::uint64_t& seq) {
    std::size_t got = 0;
    auto* p = reinterpret_cast<char*>(&seq);
    while (got < sizeof seq) {
        const ssize_t n = ::read(fd, p + got, sizeof seq - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// A child process saves in a loop and reports each completed save; it is killed at a random
// moment. The next read must give the last completed save or the one in flight, never an
// error, and the backup must hold the save before it.
TEST_F(SaveStoreTest, KillDuringSavesNeverLosesTheLastCompletedSave) {
    const std::string key = "Player Data";
    // The fixed seed repeats the same series of delays from run to run, but where the kill lands
    // still depends on scheduling.
    std::mt19937 rng(20240501);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Round 0 starts at 1000000 and round 19 at 20000000, so a number also tells which round
        // wrote it.
        const std::uint64_t first = static_cast<std::uint64_t>(round + 1) * 1000000;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // The child must never return into the test runner, or two processes would carry on
            // with the tests. It loops until it is killed, or leaves through _exit, which skips
            // exit handlers and the output buffers inherited from the parent.
            for (std::uint64_t seq = first;; ++seq) {
                if (!SaveStore::Save(key, SequenceDoc(seq))) continue;
                // The number is sent only after Save has returned, so whatever the parent reads is
                // a completed save.
                if (::write(fds[1], &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) ::_exit(0);
            }
        }
        ::close(fds[1]);
        // The parent had to close its write end first: while that stays open, the draining loop
        // below would never see end of file.
        std::uint64_t last = 0, seq = 0;
        // Two completed saves in this round, so both copies belong to it.
        bool started = ReadSeq(fds[0], seq) && ReadSeq(fds[0], last);
        // The child goes on saving during this pause, and its reports queue in the pipe until they
        // are drained after the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (ReadSeq(fds[0], seq)) last = seq;
        ::close(fds[0]);
        // Checked only after the child is killed and reaped and the pipe is closed, so a failure
        // here leaves no process behind.
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture cap;
        const auto got = SaveStore::Load(key);
        ASSERT_TRUE(got.has_value()) << "round " << round;
        const auto s = (*got)["seq"].get<std::uint64_t>();
        // If the last report was 1000007, the kill may have come during save 1000008. The file
        // then holds 1000007, or 1000008 if that save took effect before its number was sent.
        EXPECT_TRUE(s == last || s == last + 1) << "round " << round << ": read " << s << ", last " << last;
        EXPECT_EQ(*got, SequenceDoc(s));
        EXPECT_TRUE(cap.Errors().empty());

        // Lose the main copy as well: the backup is the save before the one just read.
        const fs::path file = SaveStore::PathFor(key);
        // The kill can leave no main file, in which case the load above was served by the backup
        // and there is nothing to damage.
        if (fs::exists(file)) Apply(Damage::ZeroFilled, file);
        const auto older = SaveStore::Load(key);
        ASSERT_TRUE(older.has_value()) << "round " << round;
        const auto o = (*older)["seq"].get<std::uint64_t>();
        // If main had reached last + 1, the backup holds last; if main was still at last, the
        // backup holds last - 1.
        EXPECT_TRUE(o == last || o == last - 1) << "round " << round << ": backup " << o << ", last " << last;
        EXPECT_EQ(*older, SequenceDoc(o));
        EXPECT_TRUE(cap.Errors().empty());
    }
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// The folder's name and the header's magic belong to the project; saves made under the
// default magic still load after a project picks its own.
TEST_F(SaveStoreTest, TheProjectNamesTheFolderAndTheMagicAndOldSavesStillLoad) {
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 1}}));  // the default magic
    // Calling rfind with position 0 only tries a match at the start, so this is a prefix test.
    EXPECT_EQ(ReadBytes(SaveStore::PathFor("slot")).rfind("#rubble-doc 1 ", 0), 0u);
    // The reference writes into the shared settings, while the next line takes a real copy to
    // restore from.
    auto& app = engine::ProjectSettings::Get().application;
    const auto before = app;
    app.saveMagic = "#smash-save";
    app.dataFolder = "smash";
    LogCapture cap;
    // The document is still found after dataFolder changes, because the store uses the folder set
    // for the test and not the default one.
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 1}}));
    ASSERT_TRUE(SaveStore::Save("slot", json{{"n", 2}}));
    EXPECT_EQ(ReadBytes(SaveStore::PathFor("slot")).rfind("#smash-save 1 ", 0), 0u);
    EXPECT_EQ(SaveStore::Load("slot"), (json{{"n", 2}}));
    // Another project's magic is not ours.
    WriteBytes(SaveStore::PathFor("other"), DocumentFile::Encode("{}", "#other-doc"));
    EXPECT_EQ(SaveStore::Load("other"), std::nullopt);
    // The capture began before the two earlier loads, so a count of one also shows that reading
    // the old and the new magic logged no error.
    EXPECT_EQ(cap.Errors().size(), 1u);
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The values are copied before the variables change; afterwards the raw pointers are only
    // tested for null.
    const std::string oldHome = home ? home : "", oldXdg = xdg ? xdg : "";
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(SaveStore::DefaultDataDirectory(), fs::path("/home/p/.local/share/smash"));
    if (home) ::setenv("HOME", oldHome.c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    // Without this, later tests in the same process would write the other magic and see the other
    // default folder.
    app = before;
}

}  // namespace
}  // namespace services_test

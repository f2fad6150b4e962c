// Save folders and files that work against the store: special files where copies belong, a
// folder where the temp file goes, a read-only folder, a full disk, two writers at once. In each,
// nothing stored is lost, nothing blocks, and every failure gives exactly one log line.
//
// Each case runs in a child process with its own mount namespace (so a case can mount a small
// or read-only file system there) and an alarm, so a store that blocks fails the case instead
// of hanging the run.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/services/DocumentFile.h"

namespace services_test {
namespace {

using engine::DocumentFile;
using engine::LogCapture;
using engine::SaveStore;
using nlohmann::json;

json Doc(const std::string& tag, std::size_t padding = 0) {
    return json{{"tag", tag}, {"money", 1234}, {"pad", std::string(padding, 'x')}};
}

// What a case found, sent from the child to the parent: "FAIL <text>" or "SKIP <text>" lines.
class Findings {
public:
    explicit Findings(int fd) : fd_(fd) {}
    void Fail(const std::string& text) { Send("FAIL " + text); }
    void Skip(const std::string& text) { Send("SKIP " + text); }
    template <class A, class B>
    void Equal(const A& a, const B& b, const std::string& what) {
        if (!(a == b)) {
            std::ostringstream os;
            os << what << ": got " << a << ", expected " << b;
            Fail(os.str());
        }
    }
    // Exactly `n` warning or error lines, each printed on failure.
    void Lines(const LogCapture& cap, int n, const std::string& what) {
        std::string all;
        int count = 0;
        for (const auto& line : cap.Lines()) {
            if (line.level == engine::Log::Level::Info) continue;
            ++count;
            all += "\n    " + line.text;
        }
        if (count != n)
            Fail(what + ": " + std::to_string(count) + " lines, expected " + std::to_string(n) + all);
    }

private:
    void Send(std::string line) {
        line += '\n';
        if (::write(fd_, line.data(), line.size()) < 0) ::_exit(3);
    }
    int fd_;
};

std::string LoadedTag(const std::string& key) {
    const auto doc = SaveStore::Load(key);
    return doc && doc->contains("tag") ? (*doc)["tag"].get<std::string>() : std::string("(none)");
}

bool MountTmpfs(const fs::path& at, const char* options, Findings& out) {
    fs::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) {
        out.Skip(std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

struct HostileCase {
    const char* name;
    // Before the first saves: false (after a Skip or Fail) ends the case.
    std::function<bool(const fs::path& data, Findings&)> prepare;
    // After "old" then "new" were saved (so the backup holds "old").
    std::function<bool(const fs::path& data, const fs::path& file, Findings&)> damage;
    const char* loadTag;  // what Load gives after the damage
    int loadLines;
    bool saveWorks;  // the next save, of "next"
    int saveLines;
    std::size_t nextPadding = 0;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

bool MakeFifo(const fs::path& p, Findings& out) {
    fs::remove(p);
    if (::mkfifo(p.c_str(), 0644) != 0) {
        out.Fail("mkfifo: " + std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

void RunCase(const HostileCase& c, const fs::path& data, Findings& out) {
    const std::string key = "Player Data";
    if (c.prepare && !c.prepare(data, out)) return;
    SaveStore::SetDirectory(data);
    const fs::path file = SaveStore::PathFor(key);
    if (!SaveStore::Save(key, Doc("old")) || !SaveStore::Save(key, Doc("new"))) {
        out.Fail("the first saves failed");
        return;
    }
    if (c.damage && !c.damage(data, file, out)) return;
    {
        LogCapture cap;
        out.Equal(LoadedTag(key), std::string(c.loadTag), "load after the damage");
        out.Lines(cap, c.loadLines, "load after the damage");
    }
    {
        LogCapture cap;
        out.Equal(SaveStore::Save(key, Doc("next", c.nextPadding)), c.saveWorks, "the next save");
        out.Lines(cap, c.saveLines, "the next save");
    }
    {
        // Nothing is lost: the newest document that was saved is what a load gives.
        LogCapture cap;
        out.Equal(LoadedTag(key), std::string(c.saveWorks ? "next" : c.loadTag), "load after the next save");
        out.Lines(cap, 0, "load after the next save");
    }
}

class HostileFolder : public ServicesFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFolder, NothingIsLostAndEachFailureIsOneLine) {
    const HostileCase& c = GetParam();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Findings out(fds[1]);
        ::alarm(20);  // a store that blocks ends here, and the parent says so
        // A mount namespace of its own, so mounts die with the child; without the right to
        // make one, only the cases that mount are skipped.
        if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        RunCase(c, data, out);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::error_code ec;
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ec);  // a read-only case
    if (WIFSIGNALED(status)) {
        FAIL() << "the case " << (WTERMSIG(status) == SIGALRM ? "blocked" : "crashed") << " (signal "
               << WTERMSIG(status) << ")\n"
               << report;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SKIP ", 0) == 0) GTEST_SKIP() << line.substr(5);
        ADD_FAILURE() << line.substr(5);
    }
}

const HostileCase CASES[] = {
    {"FifoInPlaceOfTheCopy", nullptr,
     [](const fs::path&, const fs::path& file, Findings& out) { return MakeFifo(file, out); },
     // The backup serves, with one warning that the FIFO was set aside.
     "old", 1, true, 0},
    {"FifoInPlaceOfTheBackup", nullptr,
     [](const fs::path&, const fs::path& file, Findings& out) {
         return MakeFifo(DocumentFile::BackupPath(file), out);
     },
     "new", 0, true, 0},
    {"FifoInPlaceOfBothCopies", nullptr,
     [](const fs::path&, const fs::path& file, Findings& out) {
         return MakeFifo(file, out) && MakeFifo(DocumentFile::BackupPath(file), out);
     },
     "(none)", 1, true, 0},
    {"DeviceInPlaceOfTheCopy", nullptr,
     [](const fs::path&, const fs::path& file, Findings& out) {
         fs::remove(file);
         if (::symlink("/dev/zero", file.c_str()) == 0) return true;
         out.Fail("symlink failed");
         return false;
     },
     "old", 1, true, 0},
    {"FolderInPlaceOfTheCopy", nullptr,
     [](const fs::path&, const fs::path& file, Findings&) {
         fs::remove(file);
         fs::create_directories(file / "inside");
         return true;
     },
     "old", 1, true, 0},
    {"FolderInPlaceOfTheBackup", nullptr,
     [](const fs::path&, const fs::path& file, Findings&) {
         fs::remove(DocumentFile::BackupPath(file));
         fs::create_directories(DocumentFile::BackupPath(file) / "inside");
         return true;
     },
     "new", 0, true, 1},
    {"FolderInPlaceOfTheTempFile", nullptr,
     [](const fs::path&, const fs::path& file, Findings&) {
         fs::create_directories(DocumentFile::TempPath(file) / "inside");
         return true;
     },
     "new", 0, true, 0},
    {"FifoInPlaceOfTheTempFile", nullptr,
     [](const fs::path&, const fs::path& file, Findings& out) {
         return MakeFifo(DocumentFile::TempPath(file), out);
     },
     "new", 0, true, 0},
    {"ReadOnlyFolder",
     [](const fs::path& data, Findings& out) {
         // Root ignores permission bits; a read-only mount stops root as well.
         return ::geteuid() != 0 || MountTmpfs(data, "size=1m", out);
     },
     [](const fs::path& data, const fs::path&, Findings& out) {
         if (::geteuid() != 0) return ::chmod(data.c_str(), 0555) == 0;
         if (::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
         out.Skip(std::string("cannot remount read-only (") + std::strerror(errno) + ")");
         return false;
     },
     "new", 0, false, 1},
    {"FullDisk", [](const fs::path& data, Findings& out) { return MountTmpfs(data, "size=64k", out); },
     [](const fs::path& data, const fs::path&, Findings&) {
         // Fill what is left; a tmpfs counts whole pages, so keep going until it refuses.
         std::ofstream filler(data / "filler", std::ios::binary);
         const std::string block(4096, 'f');
         for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) filler.flush();
         return true;
     },
     "new", 0, false, 1, 32 * 1024},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileFolder, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// Hostile files beside the saves: the settings and the analytics files.
TEST_F(ServicesFixture, FifosInPlaceOfSettingsAndAnalyticsNeitherBlockNorCostTheSaves) {
    fs::create_directories(data);
    ASSERT_EQ(::mkfifo(engine::SettingsStore::FilePath().c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(engine::Analytics::FilePath().c_str(), 0644), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);
        LogCapture cap;
        // Unreadable settings are absent, with one line; they save over the FIFO (set aside).
        const bool readOk = engine::SettingsStore::GetInt("volume", 3) == 3 && cap.Lines().size() == 1;
        engine::SettingsStore::SetInt("volume", 8);
        const bool savedOk = engine::SettingsStore::Save();
        engine::SettingsStore::Reset();
        const bool backOk = engine::SettingsStore::GetInt("volume") == 8;
        // Analytics says once that it cannot write, and keeps the events in memory.
        cap.Clear();
        engine::Analytics::DesignEvent("One");
        engine::Analytics::DesignEvent("Two");
        const bool analyticsOk = cap.Lines().size() == 1 && engine::Analytics::Sink().size() == 2;
        ::_exit(readOk && savedOk && backOk && analyticsOk ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "blocked or crashed (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two processes saving the same key in the same folder: every save that says it worked left a
// whole copy, a reader meanwhile never meets a torn one, and the last save is what stays.
TEST_F(ServicesFixture, TwoWritersOnOneFolderNeverLeaveATornCopy) {
    const std::string key = "Player Data";
    constexpr int SAVES = 150;
    ASSERT_TRUE(SaveStore::Save(key, Doc("start")));
    auto writer = [&](const std::string& who) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::alarm(60);
        int failed = 0;
        for (int i = 0; i < SAVES; ++i) {
            // Large documents, alternating in size, so a mix of two would not pass the check.
            failed += !SaveStore::Save(key, Doc(who + "-" + std::to_string(i), i % 2 ? 60000 : 10));
        }
        ::_exit(failed == 0 ? 0 : 1);
    };
    const pid_t a = writer("a");
    const pid_t b = writer("b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int reads = 0, bad = 0;
    std::string firstBad;
    auto reap = [](pid_t pid, int& status) { return ::waitpid(pid, &status, WNOHANG) == pid; };
    int statusA = 0, statusB = 0;
    bool doneA = false, doneB = false;
    while (!(doneA && doneB)) {
        LogCapture cap;
        const auto doc = SaveStore::Load(key);
        ++reads;
        if (!doc || !cap.Lines().empty()) {
            ++bad;
            if (firstBad.empty()) firstBad = cap.Lines().empty() ? "nothing read" : cap.Lines()[0].text;
        }
        doneA = doneA || reap(a, statusA);
        doneB = doneB || reap(b, statusB);
    }
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << "a save of writer a failed";
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << "a save of writer b failed";
    EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstBad;
    const std::string last = LoadedTag(key);
    EXPECT_TRUE(last == "a-" + std::to_string(SAVES - 1) || last == "b-" + std::to_string(SAVES - 1)) << last;
    // No temp file is left behind.
    for (const std::string& name : Names(data))
        EXPECT_FALSE(DocumentFile::IsTempName(name, SaveStore::FileNameFor(key))) << name;
}

// Copies set aside do not pile up: the newest few of each kind stay.
TEST_F(ServicesFixture, CopiesSetAsideKeepOnlyTheNewest) {
    const std::string key = "slot";
    const fs::path file = SaveStore::PathFor(key);
    LogCapture cap;
    for (int round = 0; round < DocumentFile::KEEP_ASIDE + 4; ++round) {
        ASSERT_TRUE(SaveStore::Save(key, Doc(std::to_string(round))));
        WriteBytes(file, "rotten " + std::to_string(round));
        fs::remove(DocumentFile::BackupPath(file));
        EXPECT_EQ(SaveStore::Load(key), std::nullopt);
    }
    std::vector<std::string> aside;
    for (const std::string& name : Names(data))
        if (name.find(DocumentFile::CORRUPT_SUFFIX) != std::string::npos) aside.push_back(name);
    ASSERT_EQ(aside.size(), static_cast<std::size_t>(DocumentFile::KEEP_ASIDE));
    // The newest is the last one that rotted.
    const int last = DocumentFile::KEEP_ASIDE + 3;
    fs::path newest = file;
    newest += DocumentFile::CORRUPT_SUFFIX + std::to_string(last + 1);
    EXPECT_EQ(ReadBytes(newest), "rotten " + std::to_string(last));
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

// A process that holds the folder's lock for good (stopped, or hung on a dead disk) makes the
// save fail with one line that says what is going on, instead of hanging the game; the stored
// copy stays.
TEST_F(ServicesFixture, ASaveBehindALockHeldForGoodFailsWithOneLineSayingWhy) {
    ASSERT_TRUE(SaveStore::Save("slot", Doc("kept")));
    const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // The lock belongs to this process's open file; it sleeps until it is killed.
        if (::flock(fd, LOCK_EX) != 0) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(fd);
    // Wait until the holder has the lock (a non-blocking try fails then).
    for (;;) {
        const int probe = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
        ::close(probe);
        if (held) break;
        ::usleep(1000);
    }
    LogCapture cap;
    EXPECT_FALSE(SaveStore::Save("slot", Doc("lost?")));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(cap.Errors().size(), 1u);
    EXPECT_NE(cap.Errors()[0].find("another process"), std::string::npos) << cap.Errors()[0];
    EXPECT_NE(cap.Errors()[0].find("same save folder"), std::string::npos) << cap.Errors()[0];
    EXPECT_EQ(LoadedTag("slot"), "kept");
    // With the lock free again, saves go on.
    EXPECT_TRUE(SaveStore::Save("slot", Doc("next")));
    EXPECT_EQ(LoadedTag("slot"), "next");
}

}  // namespace
}  // namespace services_test

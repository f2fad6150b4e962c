#include "engine/services/DocumentFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int FORMAT = 1;
constexpr std::size_t MAX_HEADER_BYTES = 64;

std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

std::string Quoted(const fs::path& p) {
    std::string out(1, '\'');
    out.append(p.string()).push_back('\'');
    return out;
}

enum class CopyState { Missing, Good, Bad };

struct Copy {
    CopyState state = CopyState::Missing;
    bool tooLarge = false;
    std::string reason;
    nlohmann::json doc;
};

Copy BadCopy(std::string reason, bool tooLarge = false) {
    Copy c;
    c.state = CopyState::Bad;
    c.tooLarge = tooLarge;
    c.reason = std::move(reason);
    return c;
}

// The magic a header starts with: the project's, or the default one of older saves.
std::size_t MagicLength(std::string_view bytes) {
    const std::string& mine = ProjectSettings::Get().application.saveMagic;
    const std::string fallback = ProjectSettings::Application{}.saveMagic;
    for (const std::string* magic : {&mine, &fallback}) {
        if (magic->empty() || bytes.size() <= magic->size()) continue;
        if (bytes.substr(0, magic->size()) == *magic && bytes[magic->size()] == ' ') return magic->size();
    }
    return 0;
}

// Splits the header off and checks length and checksum; on success `body` is the document text.
bool CheckEnvelope(std::string_view bytes, std::string_view& body, std::string& reason) {
    const std::size_t eol = bytes.substr(0, MAX_HEADER_BYTES).find('\n');
    const std::size_t magic = MagicLength(bytes);
    if (magic == 0 || eol == std::string_view::npos || eol < magic) {
        reason = bytes.empty() ? "empty file" : "no valid header";
        return false;
    }
    std::string_view header = bytes.substr(magic, eol - magic);
    int format = 0;
    std::size_t length = 0;
    std::uint32_t crc = 0;
    auto field = [&header](auto& out, int base) {
        if (header.empty() || header.front() != ' ') return false;
        header.remove_prefix(1);
        // from_chars takes a sign for signed types only; none of these fields has one.
        if (header.empty() || header.front() == '-' || header.front() == '+') return false;
        auto [ptr, ec] = std::from_chars(header.data(), header.data() + header.size(), out, base);
        if (ec != std::errc() || ptr == header.data()) return false;
        header.remove_prefix(static_cast<std::size_t>(ptr - header.data()));
        return true;
    };
    if (!field(format, 10) || !field(length, 10) || !field(crc, 16) || !header.empty()) {
        reason = "no valid header";
        return false;
    }
    if (format != FORMAT) {
        reason = "unknown format " + std::to_string(format);
        return false;
    }
    body = bytes.substr(eol + 1);
    if (body.size() != length) {
        reason = "length mismatch (" + std::to_string(body.size()) + " bytes, header says " +
                 std::to_string(length) + ")";
        return false;
    }
    if (Crc32(body) != crc) {
        reason = "checksum mismatch";
        return false;
    }
    return true;
}

bool ParseBody(std::string_view body, nlohmann::json& doc, std::string& reason) {
    doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    return true;
}

// Reads one copy without ever holding more than MAX_FILE_BYTES + 1 bytes.
Copy ReadCopy(const fs::path& file, bool parse) {
    // O_NONBLOCK: a FIFO in the copy's place must not hold the game until someone writes to
    // it; what is not a regular file is refused before a byte is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return Copy{};
        return BadCopy("cannot open: " + ErrnoText(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return BadCopy(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    auto tooLarge = [](std::size_t size) {
        return BadCopy("larger than the " + std::to_string(DocumentFile::MAX_FILE_BYTES) + " byte limit (" +
                           std::to_string(size) + " bytes), refused",
                       true);
    };
    if (static_cast<std::uintmax_t>(st.st_size) > DocumentFile::MAX_FILE_BYTES) {
        ::close(fd);
        return tooLarge(static_cast<std::size_t>(st.st_size));
    }
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    // The file may still grow under us; read at most one byte past the limit to notice.
    while (got < DocumentFile::MAX_FILE_BYTES + 1) {
        if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, DocumentFile::MAX_FILE_BYTES + 1));
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return BadCopy("read failed: " + ErrnoText(err));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > DocumentFile::MAX_FILE_BYTES) return tooLarge(got);
    bytes.resize(got);

    Copy c;
    std::string_view body;
    if (!CheckEnvelope(bytes, body, c.reason)) return BadCopy(c.reason);
    if (parse && !ParseBody(body, c.doc, c.reason)) return BadCopy(c.reason);
    c.state = CopyState::Good;
    return c;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a temp file that no other writer can share: O_EXCL never opens what is already
// there (a leftover, a folder, a FIFO or a link), so each attempt takes the next name.
int CreateTemp(const fs::path& file, fs::path& temp, int& err) {
    static std::atomic<unsigned> counter{0};
    err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file;
        temp += std::string(DocumentFile::TEMP_SUFFIX) + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST) return -1;
    }
    return -1;
}

bool WriteTemp(const fs::path& file, std::string_view data, fs::path& temp, const std::string& what) {
    int err = 0;
    const int fd = CreateTemp(file, temp, err);
    if (fd < 0) {
        Log::Error(what, ": cannot create ", Quoted(temp), ": ", ErrnoText(err));
        return false;
    }
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Log::Error(what, ": cannot write ", Quoted(temp), ": ", ErrnoText(e));
        return false;
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        Log::Error(what, ": cannot write ", Quoted(temp), ": ", ErrnoText(e));
        return false;
    }
    return true;
}

// The folder's advisory lock, held for one write. Another process of the same store waits
// for it; one that holds it longer than LOCK_WAIT_MS (stopped, or hung on a dead disk) makes
// this write fail with a line that says so, rather than hang the game.
class FolderLock {
public:
    FolderLock(const fs::path& dir, const std::string& what, bool report = true) {
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) {
            // Nothing to serialise against without a folder; the write reports the real problem.
            ok_ = true;
            return;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(DocumentFile::LOCK_WAIT_MS);
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                ok_ = held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                ok_ = true;  // a file system without locks: unique temp names still keep copies whole
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (report)
            Log::Error(what, ": not written, another process has held the lock of the folder ", Quoted(dir),
                       " for over ", DocumentFile::LOCK_WAIT_MS / 1000.0,
                       " s (is a second copy of the game using the same save folder?)");
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Ok() const { return ok_; }
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool ok_ = false;
    bool held_ = false;
};

// Names in `dir` (empty when it cannot be listed).
std::vector<std::string> ListNames(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

// Temp files of `file` left by writers that died mid-write. Only called with the folder's
// lock held, when no other writer can be in the middle of one; only regular files go.
void RemoveStaleTemps(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fileName = file.filename().string();
    for (const std::string& name : ListNames(dir)) {
        if (!DocumentFile::IsTempName(name, fileName)) continue;
        const fs::path p = dir / name;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(p.c_str());
    }
}

// Finds a non-finite number; `where` is its JSON pointer.
bool FindNonFinite(const nlohmann::json& v, std::string& where) {
    if (v.is_number_float()) return !std::isfinite(v.get<double>());
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (FindNonFinite(v[i], where)) {
                where = "/" + std::to_string(i) + where;
                return true;
            }
        }
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (FindNonFinite(it.value(), where)) {
                where = "/" + it.key() + where;
                return true;
            }
        }
    }
    return false;
}

// Makes renames and unlinks in the folder durable.
bool SyncDirectory(const fs::path& dir, const std::string& what) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        Log::Error(what, ": cannot sync folder ", Quoted(dir), ": ", ErrnoText(err));
        return false;
    }
    ::close(fd);
    return true;
}

fs::path FolderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool EnsureFolder(const fs::path& dir, const std::string& what) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    const bool created = fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Error(what, ": cannot create folder ", Quoted(dir), ": ",
                   ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    // The new folder's own entry must survive a crash too.
    return !created || SyncDirectory(FolderOf(dir), what);
}

// The numbers n of `<file><suffix><n>` beside `file`.
std::vector<long> AsideNumbers(const fs::path& file, const std::string& suffix) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + suffix;
    std::vector<long> numbers;
    for (const std::string& name : ListNames(dir)) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        long n = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto [ptr, ec] = std::from_chars(first, last, n);
        if (ec == std::errc() && ptr == last && n > 0) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

fs::path AsidePath(const fs::path& file, const std::string& suffix, long n) {
    fs::path p = file;
    p += suffix + std::to_string(n);
    return p;
}

// The next free number after the newest copy set aside.
fs::path NextAside(const fs::path& file, const std::string& suffix) {
    const std::vector<long> numbers = AsideNumbers(file, suffix);
    return AsidePath(file, suffix, numbers.empty() ? 1 : numbers.back() + 1);
}

// Keeps the newest KEEP_ASIDE copies of a kind; the older ones (regular files only) go.
void PruneAside(const fs::path& file, const std::string& suffix) {
    const std::vector<long> numbers = AsideNumbers(file, suffix);
    const std::size_t keep = static_cast<std::size_t>(DocumentFile::KEEP_ASIDE);
    for (std::size_t i = 0; i + keep < numbers.size(); ++i) {
        const fs::path p = AsidePath(file, suffix, numbers[i]);
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(p.c_str());
    }
}

// Renames an unreadable copy out of the way; returns its new name, or empty when it stayed.
fs::path SetAside(const fs::path& file) {
    const fs::path target = NextAside(file, DocumentFile::CORRUPT_SUFFIX);
    if (::rename(file.c_str(), target.c_str()) != 0) return {};
    PruneAside(file, DocumentFile::CORRUPT_SUFFIX);
    return target;
}

std::string AsideNote(const fs::path& aside) {
    return aside.empty() ? std::string(", could not be set aside") : ", kept as " + Quoted(aside.filename());
}

}  // namespace

fs::path DocumentFile::BackupPath(const fs::path& file) {
    fs::path p = file;
    p += BACKUP_SUFFIX;
    return p;
}

fs::path DocumentFile::TempPath(const fs::path& file) {
    fs::path p = file;
    p += TEMP_SUFFIX;
    return p;
}

bool DocumentFile::IsTempName(const std::string& name, const std::string& fileName) {
    const std::string stem = fileName + TEMP_SUFFIX;
    if (name.size() < stem.size() || name.compare(0, stem.size(), stem) != 0) return false;
    return name.size() == stem.size() || name[stem.size()] == '-';
}

std::string DocumentFile::Encode(const std::string& body) {
    return Encode(body, ProjectSettings::Get().application.saveMagic);
}

bool DocumentFile::Decode(std::string_view bytes, nlohmann::json& doc, std::string& reason) {
    std::string_view body;
    return CheckEnvelope(bytes, body, reason) && ParseBody(body, doc, reason);
}

std::string DocumentFile::Encode(const std::string& body, const std::string& magic) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    std::string out;
    out.reserve(body.size() + MAX_HEADER_BYTES);
    out.append(magic).append(" ").append(std::to_string(FORMAT)).append(" ");
    out.append(std::to_string(body.size())).append(" ").append(crc).append("\n").append(body);
    return out;
}

bool DocumentFile::Write(const fs::path& file, const nlohmann::json& doc, const std::string& what) {
    // The last guard: a NaN or an infinity would be written as null and make the next read
    // refuse the field, so such a document never reaches the disk.
    if (std::string where; FindNonFinite(doc, where)) {
        Log::Error(what, ": not written, the value at ", where.empty() ? "/" : where,
                   " is not a finite number; the stored copy stays as it was");
        return false;
    }
    std::string body;
    try {
        // Laid out as content is, so a save can be read and compared by eye.
        body = WriteContentJson(doc);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(what, ": cannot be written: ", e.what());
        return false;
    }
    const std::string data = Encode(body);
    if (data.size() > MAX_FILE_BYTES) {
        Log::Error(what, ": not written, ", data.size(), " bytes is over the ", MAX_FILE_BYTES,
                   " byte limit");
        return false;
    }
    const fs::path dir = FolderOf(file);
    if (!EnsureFolder(dir, what)) return false;

    const FolderLock lock(dir, what);
    if (!lock.Ok()) return false;
    if (lock.Held()) RemoveStaleTemps(file);

    fs::path temp;
    if (!WriteTemp(file, data, temp, what)) return false;

    // The current copy becomes the backup only when it is good; a bad one must not push the
    // good backup out, so it goes aside instead.
    const Copy current = ReadCopy(file, /*parse=*/false);
    if (current.state == CopyState::Good) {
        const fs::path backup = BackupPath(file);
        if (::rename(file.c_str(), backup.c_str()) != 0) {
            // Something that is no file (a folder) in the backup's place: set it aside, retry.
            const int err = errno;
            fs::path aside;
            if (err == EISDIR || err == ENOTEMPTY || err == EEXIST) aside = SetAside(backup);
            if (!aside.empty() && ::rename(file.c_str(), backup.c_str()) == 0)
                Log::Warning(what, ": the backup's place held a folder, not a file", AsideNote(aside));
            else
                Log::Warning(what, ": cannot keep the previous copy as ", Quoted(backup), ": ",
                             ErrnoText(err));
        }
    } else if (current.state == CopyState::Bad) {
        Log::Warning(what, ": replacing an unreadable copy (", current.reason, ")",
                     AsideNote(SetAside(file)));
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Log::Error(what, ": cannot replace ", Quoted(file), ": ", ErrnoText(err));
        return false;
    }
    return SyncDirectory(dir, what);
}

std::optional<nlohmann::json> DocumentFile::Read(const fs::path& file, const std::string& what) {
    Copy main = ReadCopy(file, /*parse=*/true);
    if (main.state == CopyState::Good) return std::move(main.doc);

    // Copies are only set aside under the folder's lock, and looked at again there: a writer
    // in another process may have put a good copy in place since (a read never waits long;
    // without the lock it goes on as before).
    const FolderLock lock(FolderOf(file), what, /*report=*/false);
    main = ReadCopy(file, /*parse=*/true);
    if (main.state == CopyState::Good) return std::move(main.doc);
    const fs::path backupFile = BackupPath(file);
    Copy backup = ReadCopy(backupFile, /*parse=*/true);
    std::string problems;
    if (main.state == CopyState::Bad)
        problems = Quoted(file.filename()) + ": " + main.reason + AsideNote(SetAside(file));

    if (backup.state == CopyState::Good) {
        // A missing main copy is a crash between the two renames of a write: nothing to say.
        if (main.state == CopyState::Bad) {
            const std::string line = what + ": " + problems + "; using the backup copy";
            Log::Write(main.tooLarge ? Log::Level::Error : Log::Level::Warning, line);
        }
        return std::move(backup.doc);
    }
    if (backup.state == CopyState::Bad) {
        if (!problems.empty()) problems += "; ";
        problems += Quoted(backupFile.filename()) + ": " + backup.reason + AsideNote(SetAside(backupFile));
    }
    if (problems.empty()) return std::nullopt;  // no such document
    Log::Error(what, ": no readable copy, treated as absent (", problems, ")");
    return std::nullopt;
}

bool DocumentFile::Exists(const fs::path& file) {
    return ReadCopy(file, true).state == CopyState::Good ||
           ReadCopy(BackupPath(file), true).state == CopyState::Good;
}

bool DocumentFile::Remove(const fs::path& file, const std::string& what) {
    bool ok = true;
    bool removed = false;
    std::vector<fs::path> paths = {file, BackupPath(file)};
    const fs::path dir = FolderOf(file);
    for (const std::string& name : ListNames(dir))
        if (IsTempName(name, file.filename().string())) paths.push_back(dir / name);
    for (const fs::path& p : paths) {
        if (::unlink(p.c_str()) == 0) {
            removed = true;
        } else if (errno != ENOENT) {
            Log::Error(what, ": cannot delete ", Quoted(p), ": ", ErrnoText(errno));
            ok = false;
        }
    }
    if (removed) ok = SyncDirectory(dir, what) && ok;
    return ok;
}

fs::path DocumentFile::KeepCopy(const fs::path& file) {
    fs::path source = file;
    if (ReadCopy(file, /*parse=*/true).state != CopyState::Good) {
        source = BackupPath(file);
        if (ReadCopy(source, /*parse=*/true).state != CopyState::Good) return {};
    }
    const fs::path target = NextAside(file, UNREADABLE_SUFFIX);
    // A link costs nothing and keeps the exact bytes; the next write renames, never rewrites.
    if (::link(source.c_str(), target.c_str()) != 0) {
        std::error_code ec;
        fs::copy_file(source, target, fs::copy_options::none, ec);
        if (ec) return {};
    }
    PruneAside(file, UNREADABLE_SUFFIX);
    SyncDirectory(FolderOf(file), "save store");
    return target;
}

}  // namespace engine

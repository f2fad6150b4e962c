#include "engine/services/DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view MAGIC = "#rubble-doc";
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

// Splits the header off and checks length and checksum; on success `body` is the document text.
bool CheckEnvelope(std::string_view bytes, std::string_view& body, std::string& reason) {
    const std::size_t eol = bytes.substr(0, MAX_HEADER_BYTES).find('\n');
    if (bytes.size() < MAGIC.size() || bytes.substr(0, MAGIC.size()) != MAGIC ||
        eol == std::string_view::npos) {
        reason = bytes.empty() ? "empty file" : "no valid header";
        return false;
    }
    std::string_view header = bytes.substr(MAGIC.size(), eol - MAGIC.size());
    int format = 0;
    std::size_t length = 0;
    std::uint32_t crc = 0;
    auto field = [&header](auto& out, int base) {
        if (header.empty() || header.front() != ' ') return false;
        header.remove_prefix(1);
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

// Reads one copy without ever holding more than MAX_FILE_BYTES + 1 bytes.
Copy ReadCopy(const fs::path& file, bool parse) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Copy{};
        return BadCopy("cannot open: " + ErrnoText(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return BadCopy("not a regular file");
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
    if (parse) {
        c.doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (c.doc.is_discarded()) return BadCopy("not valid JSON");
    }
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

bool WriteDurably(const fs::path& file, std::string_view data, const std::string& what) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error(what, ": cannot create ", Quoted(file), ": ", ErrnoText(errno));
        return false;
    }
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(file.c_str());
        Log::Error(what, ": cannot write ", Quoted(file), ": ", ErrnoText(err));
        return false;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(file.c_str());
        Log::Error(what, ": cannot write ", Quoted(file), ": ", ErrnoText(err));
        return false;
    }
    return true;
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

// Renames an unreadable copy out of the way; returns its new name, or empty when it stayed.
fs::path SetAside(const fs::path& file) {
    for (int n = 1; n < 10000; ++n) {
        fs::path target = file;
        target += DocumentFile::CORRUPT_SUFFIX + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    return {};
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

std::string DocumentFile::Encode(const std::string& body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    std::string out;
    out.reserve(body.size() + MAX_HEADER_BYTES);
    out.append(MAGIC).append(" ").append(std::to_string(FORMAT)).append(" ");
    out.append(std::to_string(body.size())).append(" ").append(crc).append("\n").append(body);
    return out;
}

bool DocumentFile::Write(const fs::path& file, const nlohmann::json& doc, const std::string& what) {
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

    const fs::path temp = TempPath(file);
    if (!WriteDurably(temp, data, what)) return false;

    // The current copy becomes the backup only when it is good; a bad one must not push the
    // good backup out, so it goes aside instead.
    const Copy current = ReadCopy(file, /*parse=*/false);
    if (current.state == CopyState::Good) {
        const fs::path backup = BackupPath(file);
        if (::rename(file.c_str(), backup.c_str()) != 0)
            Log::Warning(what, ": cannot keep the previous copy as ", Quoted(backup), ": ", ErrnoText(errno));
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
    for (const fs::path& p : {file, BackupPath(file), TempPath(file)}) {
        if (::unlink(p.c_str()) == 0) {
            removed = true;
        } else if (errno != ENOENT) {
            Log::Error(what, ": cannot delete ", Quoted(p), ": ", ErrnoText(errno));
            ok = false;
        }
    }
    if (removed) ok = SyncDirectory(FolderOf(file), what) && ok;
    return ok;
}

}  // namespace engine

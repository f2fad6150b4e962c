/*
 * Maps save keys to files in one data directory and leaves reading and writing their bytes to
 * DocumentFile. Save, Load, Has, Delete and KeepAside go through PathFor, where an empty path
 * means the key cannot be stored, so each checks for it before touching the disk. DeleteAll works
 * the other way, from the names in the folder back to key files. PrepareDirectory and
 * CheckWritableFile use no store state; they try real file operations to find out whether a path
 * takes writes.
 */
#include "engine/services/SaveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/services/DocumentFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsPlainKeyChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void SaveStore::SetDirectory(const fs::path& dir) {
    directory = dir;
}

fs::path SaveStore::Directory() {
    // Worked out on each call, so SetDirectory applies from the next operation on; files already
    // stored are not moved.
    return directory.empty() ? DefaultDataDirectory() : directory;
}

fs::path SaveStore::DefaultDataDirectory() {
    const std::string& folder = ProjectSettings::Get().application.dataFolder;
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / folder;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // HOME can be unset or empty; the user database is asked next, and a folder under the
        // working directory is the last resort.
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home) return fs::current_path() / (folder + "-data");
    return fs::path(home) / ".local" / "share" / folder;
}

std::string SaveStore::FileNameFor(const std::string& key) {
    static const char* HEX = "0123456789ABCDEF";
    std::string stem;
    // Bytes are taken unsigned so that c >> 4 stays within 0..15. A space (0x20) becomes %20, and
    // '%' itself becomes %25, which keeps two different keys from encoding to the same name.
    for (unsigned char c : key) {
        if (IsPlainKeyChar(c)) {
            stem += static_cast<char>(c);
        } else {
            stem += '%';
            stem += HEX[c >> 4];
            stem += HEX[c & 0xF];
        }
    }
    // The limit counts encoded bytes: 66 spaces take 198 and pass, 67 take 201 and are refused.
    if (stem.empty() || stem.size() > MAX_ENCODED_KEY_BYTES) return {};
    return stem + FILE_EXTENSION;
}

fs::path SaveStore::PathFor(const std::string& key) {
    const std::string name = FileNameFor(key);
    return name.empty() ? fs::path() : Directory() / name;
}

std::string SaveStore::What(const std::string& key) {
    return "save '" + key + "'";
}

bool SaveStore::Save(const std::string& key, const nlohmann::json& doc) {
    const fs::path file = PathFor(key);
    if (file.empty()) {
        Log::Error(What(key), ": not written, the key is empty or longer than the store allows");
        return false;
    }
    return DocumentFile::Write(file, doc, What(key));
}

std::optional<nlohmann::json> SaveStore::Load(const std::string& key) {
    const fs::path file = PathFor(key);
    if (file.empty()) {
        Log::Error(What(key), ": not read, the key is empty or longer than the store allows");
        return std::nullopt;
    }
    return DocumentFile::Read(file, What(key));
}

bool SaveStore::Has(const std::string& key) {
    const fs::path file = PathFor(key);
    return !file.empty() && DocumentFile::Exists(file);
}

void SaveStore::Delete(const std::string& key) {
    const fs::path file = PathFor(key);
    if (!file.empty()) DocumentFile::Remove(file, What(key));
}

fs::path SaveStore::KeepAside(const std::string& key) {
    const fs::path file = PathFor(key);
    return file.empty() ? fs::path() : DocumentFile::KeepCopy(file);
}

// '%' is accepted because FileNameFor produces it; a dot is not, which keeps a file such as
// "a.b.json" out of DeleteAll.
bool SaveStore::IsKeyFileStem(const std::string& stem) {
    if (stem.empty()) return false;
    for (unsigned char c : stem)
        if (!IsPlainKeyChar(c) && c != '%') return false;
    return true;
}

void SaveStore::DeleteAll() {
    const fs::path dir = Directory();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Collect the key files first, also those left with only a backup or temp file.
    std::set<fs::path> files;
    // Removing files during the iteration could change what it lists. The set also folds a key's
    // main, backup and temp files into one Remove.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // "<key file>.tmp-<pid>-<n>" (or ".tmp" of older versions) and "<key file>.bak".
        const std::size_t ext = std::string(FILE_EXTENSION).size();
        // "A.json.tmp-12-0" gives tmp 1 and ext 5, so it is cut to 6 characters, "A.json";
        // "A.json.bak" is cut to the same name. "A.json.corrupt-1" is left whole and fails the
        // extension test below.
        if (const std::size_t tmp = name.rfind(std::string(FILE_EXTENSION) + DocumentFile::TEMP_SUFFIX);
            tmp != std::string::npos && DocumentFile::IsTempName(name, name.substr(0, tmp + ext)))
            name.resize(tmp + ext);
        else if (EndsWith(name, DocumentFile::BACKUP_SUFFIX))
            name.resize(name.size() - std::string(DocumentFile::BACKUP_SUFFIX).size());
        if (!EndsWith(name, FILE_EXTENSION)) continue;
        const std::string stem = name.substr(0, name.size() - std::string(FILE_EXTENSION).size());
        if (IsKeyFileStem(stem)) files.insert(dir / name);
    }
    if (ec) Log::Error("save store: cannot list '", dir.string(), "': ", ec.message());
    for (const fs::path& file : files)
        DocumentFile::Remove(file, "save file '" + file.filename().string() + "'");
}

namespace {
// Appended piece by piece: "'" + s + "'" trips a false -Wrestrict in g++ 12 at -O2.
std::string Q(const fs::path& p) {
    std::string out(1, '\'');
    out.append(p.string()).push_back('\'');
    return out;
}
}  // namespace

bool SaveStore::PrepareDirectory(const fs::path& dir, bool createParents, std::string& problem) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            problem = Q(dir) + " cannot be used: " + std::strerror(errno);
            return false;
        }
        // A bare relative name such as "saves" has an empty parent_path, which stands for the
        // working directory.
        const fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
        std::error_code ec;
        if (!createParents && !fs::is_directory(parent, ec)) {
            problem = Q(dir) + " cannot be made: its folder " + Q(parent) +
                      " does not exist (a drive that is not mounted?)";
            return false;
        }
        // create_directories also returns false when the folder is already there, for example made
        // by another process since the stat, so is_directory decides. mkdir makes one level only
        // and reports through errno, leaving ec clear for the message below.
        if (createParents ? !fs::create_directories(dir, ec) && !fs::is_directory(dir)
                          : ::mkdir(dir.c_str(), 0755) != 0) {
            problem = Q(dir) + " cannot be made: " + (ec ? ec.message() : std::string(std::strerror(errno)));
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        problem = Q(dir) + " is not a folder";
        return false;
    }
    // Permission bits do not tell (root, read-only mounts, ACLs): a probe file does.
    fs::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
    // O_EXCL fails on an existing name instead of opening it, so the unlink below is reached only
    // for a file made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        problem = Q(dir) + " does not take new files: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool SaveStore::CheckWritableFile(const fs::path& file, std::string& problem) {
    struct stat st {};
    // A failed stat is not an error here: the file may not exist yet, and the open below reports
    // other obstacles.
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            problem = Q(file) + " is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            problem = Q(file) + " is not a regular file";
            return false;
        }
    }
    // Taken before the open, because O_CREAT makes a missing file and afterwards the two cases
    // would look alike; it decides whether the unlink at the end runs.
    const bool existed = ::stat(file.c_str(), &st) == 0;
    // No O_TRUNC: the check must not destroy a file it is not yet time to replace.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        problem = Q(file) + " cannot be written: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (!existed) ::unlink(file.c_str());
    return true;
}

void SaveStore::Reset() {
    directory.clear();
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One JSON document kept durably in one file, with the previous good copy beside it.
//
// On disk, `<file>` is a one-line header "<magic> 1 <body bytes> <crc32 hex>" followed by the
// document's text, so a torn or zero-filled file is told apart from a good one before it is
// parsed. The magic is the project's (project.json "application.saveMagic"); files with the
// default magic are read too, so saves made before a project chose its own still load.
//
// A write takes an advisory lock on the folder (flock), writes a temp file of its own
// (`<file>.tmp-<pid>-<n>`, created exclusively, written in full and fsynced), renames the
// current file to `<file>.bak`, renames the temp file to `<file>`, and fsyncs the folder. At
// every instant a complete good copy exists: the old one (as `<file>` or `<file>.bak`) until
// the new one has taken its place. A copy that fails its check is never made the backup. Two
// processes writing the same folder take turns; their temp files never meet.
//
// Reading takes `<file>`, else `<file>.bak`. Only regular files are opened for their bytes
// (never blocking on a FIFO or a device in their place). Copies that cannot be read are
// renamed to `<file>.corrupt-<n>`; when neither copy is readable the document counts as absent
// and one error line says why. Copies set aside keep the newest KEEP_ASIDE of each kind.
class DocumentFile {
public:
    // Files larger than this are refused unread, and documents that would be larger are not
    // written: a save is small, so anything bigger is not ours.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;

    // Copies set aside (`.corrupt-<n>`, `.unreadable-<n>`) kept per file and kind; older go.
    static constexpr int KEEP_ASIDE = 5;
    // How long a write waits for another process that holds the folder's lock.
    static constexpr int LOCK_WAIT_MS = 3000;

    // `what` names the document in log lines, e.g. "save 'Player Data'". A document holding
    // a number that is not finite is refused (JSON has no NaN; it would be written as null).
    static bool Write(const std::filesystem::path& file, const nlohmann::json& doc, const std::string& what);
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file, const std::string& what);
    // True when either copy holds a readable document. Writes no log line and moves no file.
    static bool Exists(const std::filesystem::path& file);
    // Removes the document, its backup and any temp file (copies set aside stay).
    static bool Remove(const std::filesystem::path& file, const std::string& what);
    // Keeps the copy that Read takes as `<file>.unreadable-<n>` (a hard link, else a byte
    // copy), for a reader that could not use all of it; returns its path, empty on failure.
    static std::filesystem::path KeepCopy(const std::filesystem::path& file);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    // The temp name of older versions; leftovers under it are cleared like any stale temp file.
    static std::filesystem::path TempPath(const std::filesystem::path& file);
    // True when `name` (a file name) is a temp file of the document named `fileName`.
    static bool IsTempName(const std::string& name, const std::string& fileName);
    // Suffixes of the companion files, for callers that scan a folder.
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt-";
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable-";

    // The exact bytes Write puts on disk for `body` (exposed so tests can forge files), with
    // the project's magic or the one given.
    static std::string Encode(const std::string& body);
    static std::string Encode(const std::string& body, const std::string& magic);
    // Checks a file's bytes as Read does; on success `doc` is the document. `reason` says what
    // was wrong otherwise.
    static bool Decode(std::string_view bytes, nlohmann::json& doc, std::string& reason);
};

}  // namespace engine

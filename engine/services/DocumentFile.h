#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// One JSON document kept durably in one file, with the previous good copy beside it.
//
// On disk, `<file>` is a one-line header "#rubble-doc 1 <body bytes> <crc32 hex>" followed by
// the document's text, so a torn or zero-filled file is told apart from a good one before it
// is parsed. A write goes to `<file>.tmp` (written in full and fsynced), then the current file
// is renamed to `<file>.bak`, the temp file is renamed to `<file>`, and the folder is fsynced.
// At every instant a complete good copy exists: the old one (as `<file>` or `<file>.bak`) until
// the new one has taken its place. A copy that fails its check is never made the backup.
//
// Reading takes `<file>`, else `<file>.bak`. Copies that cannot be read are renamed to
// `<file>.corrupt-<n>` (kept for inspection, never deleted); when neither copy is readable the
// document counts as absent and one error line says why.
class DocumentFile {
public:
    // Files larger than this are refused unread, and documents that would be larger are not
    // written: a save is small, so anything bigger is not ours.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;

    // `what` names the document in log lines, e.g. "save 'Player Data'".
    static bool Write(const std::filesystem::path& file, const nlohmann::json& doc, const std::string& what);
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file, const std::string& what);
    // True when either copy holds a readable document. Writes no log line and moves no file.
    static bool Exists(const std::filesystem::path& file);
    // Removes the document, its backup and any temp file (copies set aside stay).
    static bool Remove(const std::filesystem::path& file, const std::string& what);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    static std::filesystem::path TempPath(const std::filesystem::path& file);
    // Suffixes of the companion files, for callers that scan a folder.
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr const char* CORRUPT_SUFFIX = ".corrupt-";

    // The exact bytes Write puts on disk for `body` (exposed so tests can forge files).
    static std::string Encode(const std::string& body);
};

}  // namespace engine

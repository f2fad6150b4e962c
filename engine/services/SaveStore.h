#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// Key -> JSON document, one file per key in the data directory, written durably with a backup
// (see DocumentFile). One store per process; the directory is class-wide configuration.
//
// Keys become file names by percent-encoding every byte outside [A-Za-z0-9_-], plus the
// extension ".json": "Player Data" is "Player%20Data.json", and "../x" is "%2E%2E%2Fx.json",
// so no key can name a path outside the folder. Other files in the folder (settings,
// analytics, anything whose name has a dot before ".json") are never taken for saves.
class SaveStore {
public:
    static constexpr const char* FILE_EXTENSION = ".json";
    // Encoded keys are capped so that the file name and its companions stay under NAME_MAX.
    static constexpr std::size_t MAX_ENCODED_KEY_BYTES = 200;

    // Empty path: back to DefaultDataDirectory(). The app's --save-dir sets this.
    static void SetDirectory(const std::filesystem::path& dir);
    static std::filesystem::path Directory();
    // $XDG_DATA_HOME/<folder> when that is set to an absolute path, else
    // ~/.local/share/<folder>; the folder is the project's "application.dataFolder".
    static std::filesystem::path DefaultDataDirectory();

    // False, with an error line, when the document could not be written durably.
    static bool Save(const std::string& key, const nlohmann::json& doc);
    // nullopt when there is no such key, or when no stored copy can be read (logged).
    static std::optional<nlohmann::json> Load(const std::string& key);
    static bool Has(const std::string& key);
    static void Delete(const std::string& key);
    // Keeps the stored copy of a key aside as "<file>.unreadable-<n>" before anything can
    // overwrite it (a reader that could not use all of it); its path, empty when none.
    static std::filesystem::path KeepAside(const std::string& key);
    // Deletes every saved key in the directory; other files there stay.
    static void DeleteAll();

    // Makes `dir` ready for saves: made when missing (with its parents only when
    // createParents; otherwise its parent must exist, which catches a drive that is not
    // mounted), a folder, and writable (a probe file is made and removed). False with the
    // reason otherwise.
    static bool PrepareDirectory(const std::filesystem::path& dir, bool createParents, std::string& problem);
    // True when `file` can be written: not a folder or a special file, in a folder that
    // exists and takes new files. Creates nothing that stays.
    static bool CheckWritableFile(const std::filesystem::path& file, std::string& problem);

    // The file name of a key ("Player%20Data.json"); empty for an empty or over-long key.
    static std::string FileNameFor(const std::string& key);
    static std::filesystem::path PathFor(const std::string& key);

    // Back to the default directory (tests).
    static void Reset();

private:
    static bool IsKeyFileStem(const std::string& stem);
    static std::string What(const std::string& key);

    static inline std::filesystem::path directory;
};

}  // namespace engine

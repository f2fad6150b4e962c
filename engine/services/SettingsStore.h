#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// Flat key -> int, float or string settings, kept in memory and written as one document in the
// data directory by Save() (durably, as saves are; see DocumentFile). The file is read on first
// use. A key holds one type at a time; a getter asked for another type gives its default.
class SettingsStore {
public:
    // The dot keeps the name out of the save store's key files.
    static constexpr const char* FILE_NAME = "settings.store.json";

    using Value = std::variant<int, float, std::string>;

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Forgets every setting, in memory and on disk at once.
    static void DeleteAll();
    // Writes the settings; false, with an error line, when that failed.
    static bool Save();

    static std::filesystem::path FilePath();
    // Drops the in-memory settings unsaved, so the next use reads the file again (tests).
    static void Reset();

private:
    static std::map<std::string, Value>& Values();

    static inline std::map<std::string, Value> values;
    static inline bool loaded = false;
};

}  // namespace engine

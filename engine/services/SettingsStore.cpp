/*
 * Keeps typed settings in a map that mirrors one JSON document in the save directory. Getters and
 * setters reach the map through Values, which reads the file on first use; setters change memory
 * only, and it takes Save to write the map to disk. The path follows SaveStore::Directory, so
 * SetDirectory has to come before the first access for the settings to be read from there.
 */
#include "engine/services/SettingsStore.h"

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/services/DocumentFile.h"
#include "engine/services/SaveStore.h"

namespace engine {

namespace {
const char* WHAT = "settings";

template <class T>
T Get(const std::map<std::string, SettingsStore::Value>& values, const std::string& key, const T& fallback) {
    const auto it = values.find(key);
    if (it == values.end()) return fallback;
    // The stored type must match exactly: a key set as the int 5 makes GetFloat return its
    // default, though HasKey is true.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}
}  // namespace

std::filesystem::path SettingsStore::FilePath() {
    return SaveStore::Directory() / FILE_NAME;
}

std::map<std::string, SettingsStore::Value>& SettingsStore::Values() {
    if (loaded) return values;
    // Set before the read, so that a missing or unusable file is tried once and not on every
    // access.
    loaded = true;
    values.clear();
    const auto doc = DocumentFile::Read(FilePath(), WHAT);
    if (!doc) return values;
    if (!doc->is_object()) {
        Log::Error(WHAT, ": '", FilePath().string(), "' does not hold an object, ignored");
        return values;
    }
    for (const auto& [key, v] : doc->items()) {
        if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            // 3000000000 exceeds the int maximum of 2147483647, so it falls through to the warning
            // below.
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
                values[key] = static_cast<int>(i);
                continue;
            }
        } else if (v.is_number_float()) {
            values[key] = static_cast<float>(v.get<double>());
            continue;
        } else if (v.is_string()) {
            values[key] = v.get<std::string>();
            continue;
        }
        Log::Warning(WHAT, ": entry '", key, "' is not an int, float or string, ignored");
    }
    return values;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    Values()[key] = value;
}
int SettingsStore::GetInt(const std::string& key, int defaultValue) {
    return Get(Values(), key, defaultValue);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    Values()[key] = value;
}
float SettingsStore::GetFloat(const std::string& key, float defaultValue) {
    return Get(Values(), key, defaultValue);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
}
std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(Values(), key, defaultValue);
}

bool SettingsStore::HasKey(const std::string& key) {
    return Values().count(key) != 0;
}

void SettingsStore::DeleteKey(const std::string& key) {
    Values().erase(key);
}

void SettingsStore::DeleteAll() {
    values.clear();
    // Marks the empty map as current, so the next access does not read the file again even if its
    // removal failed.
    loaded = true;
    DocumentFile::Remove(FilePath(), WHAT);
}

bool SettingsStore::Save() {
    // Built from the map alone, so entries skipped on load are not in the new file. A float 5 is
    // printed as 5.0 and therefore loads as a float again.
    nlohmann::json doc = nlohmann::json::object();
    // Plain names, not structured bindings: lambdas may not capture those before C++20's
    // relaxation that clang 14 does not have.
    for (const auto& entry : Values()) {
        const std::string& key = entry.first;
        std::visit([&doc, &key](const auto& x) { doc[key] = x; }, entry.second);
    }
    return DocumentFile::Write(FilePath(), doc, WHAT);
}

void SettingsStore::Reset() {
    values.clear();
    // The next access reads the file again; changes that were not saved are gone.
    loaded = false;
}

}  // namespace engine

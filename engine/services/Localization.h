#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace engine {

// Translated texts: one table per language, read from `<content>/locale/<language>.json`, a
// flat {"key": "text"} object. The last language loaded is the current one.
//
// Texts may hold parameters written "{[NAME]}", replaced by the values given to SetParameter
// when applyParameters is on (unknown names stay as written).
class Localization {
public:
    // Reads the table of `language` (letters, digits, '_' and '-' only) and makes it current.
    // False, with an error line, when the file is missing or is not a flat object of strings
    // (entries that are not strings are skipped with an error line; the rest still load).
    static bool Load(const std::filesystem::path& contentDir, const std::string& language);
    static const std::string& CurrentLanguage();
    static bool IsLoaded(const std::string& language);

    // The text of `key` in the current language (or in `overrideLanguage` when that table is
    // loaded); a key without a text comes back as itself, without a log line.
    //
    // fixForRtl, maxLineLength and ignoreNumbersInRtl concern right-to-left scripts and have no
    // effect for left-to-right languages, which are all that the game ships; they are accepted
    // so callers say what they want. A right-to-left table is returned as stored for now.
    // The game's lookups pass (key, true, 0, true, false).
    static std::string Translate(const std::string& key, bool fixForRtl = true, int maxLineLength = 0,
                                 bool ignoreNumbersInRtl = false, bool applyParameters = true,
                                 const std::string& overrideLanguage = "");

    static void SetParameter(const std::string& name, const std::string& value);

    // No tables, no parameters, no current language (tests).
    static void Reset();

private:
    using Table = std::map<std::string, std::string>;

    static inline std::map<std::string, Table> tables;
    static inline std::map<std::string, std::string> parameters;
    static inline std::string currentLanguage;
};

}  // namespace engine

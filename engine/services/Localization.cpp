/*
 * Loads flat key-to-text tables and looks texts up in them, filling in named parameters on the way
 * out. Load stores a table under its language and makes that language current; Translate picks the
 * table, finds the key and replaces the parameters. All of this state is class-wide, and
 * parameters belong to no language, so they outlive a further Load.
 */
#include "engine/services/Localization.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The code becomes part of a file name in Load, so '.' and '/' must not pass: "../x" is refused
// and cannot lead out of the locale folder.
bool IsLanguageCode(const std::string& language) {
    if (language.empty()) return false;
    for (unsigned char c : language)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}
}  // namespace

bool Localization::Load(const std::filesystem::path& contentDir, const std::string& language) {
    if (!IsLanguageCode(language)) {
        Log::Error("localisation: '", language, "' is not a language code");
        return false;
    }
    const std::filesystem::path file = contentDir / "locale" / (language + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("localisation: cannot open '", file.string(), "'");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("localisation: '", file.string(), "': expected a JSON object of key -> text");
        return false;
    }
    // Filled aside and stored only once the file has parsed, so a failed Load leaves the earlier
    // tables and the current language as they were.
    Table table;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            table[key] = value.get<std::string>();
        else
            Log::Error("localisation: '", file.string(), "': /", key, ": expected a string, got ",
                       value.type_name());
    }
    tables[language] = std::move(table);
    currentLanguage = language;
    return true;
}

const std::string& Localization::CurrentLanguage() {
    return currentLanguage;
}

bool Localization::IsLoaded(const std::string& language) {
    return tables.count(language) != 0;
}

std::string Localization::Translate(const std::string& key, bool /*fixForRtl*/, int /*maxLineLength*/,
                                    bool /*ignoreNumbersInRtl*/, bool applyParameters,
                                    const std::string& overrideLanguage) {
    auto table = tables.find(overrideLanguage);
    // An override without a loaded table falls back to the current language, but a key absent from
    // a loaded override table does not: it comes back as the key.
    if (overrideLanguage.empty() || table == tables.end()) table = tables.find(currentLanguage);
    if (table == tables.end()) return key;
    const auto entry = table->second.find(key);
    if (entry == table->second.end()) return key;
    std::string text = entry->second;
    if (!applyParameters || parameters.empty()) return text;
    // One pass from left to right, so a value that itself looks like a parameter stays as given.
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("{[", pos);
        // In "Hi {[NAME]}!" open is 3 and close is 9, so the name is the 4 characters from 5 and
        // pos moves on to 11. Without an opening or a closing mark close is npos, and the loop
        // ends with the rest copied as written.
        const std::size_t close = open == std::string::npos ? open : text.find("]}", open + 2);
        if (close == std::string::npos) break;
        out.append(text, pos, open - pos);
        const auto param = parameters.find(text.substr(open + 2, close - open - 2));
        if (param != parameters.end())
            out += param->second;
        else
            out.append(text, open, close + 2 - open);
        pos = close + 2;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

void Localization::SetParameter(const std::string& name, const std::string& value) {
    parameters[name] = value;
}

void Localization::Reset() {
    tables.clear();
    parameters.clear();
    currentLanguage.clear();
}

}  // namespace engine

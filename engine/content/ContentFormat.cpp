/*
 * Parses a file into key-ordered JSON, lays it out again and swaps the result in only when the
 * bytes differ. A file already in the layout is not touched: the call returns true with `changed`
 * false, which tells it apart from an error.
 */
#include "engine/content/ContentFormat.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/ContentJson.h"
#include "engine/core/Log.h"

namespace engine {

bool FormatContentFile(const std::string& file, bool* changed) {
    if (changed) *changed = false;
    // Binary mode here and on the output keeps newline translation out, so the comparison with the
    // new text is byte for byte.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(file, ": cannot open");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    in.close();

    using Ordered = nlohmann::ordered_json;
    Ordered doc = Ordered::parse(text, nullptr, false, /*ignore_comments=*/true);
    if (doc.is_discarded()) {
        Log::Error(file, ": not valid JSON, left unchanged");
        return false;
    }
    // The first parse let comments through, so text that only this strict parse refuses must hold
    // comments.
    if (Ordered::parse(text, nullptr, false, false).is_discarded()) {
        Log::Error(file, ": holds comments, which formatting would drop; left unchanged");
        return false;
    }
    const std::string out = WriteContentJson(doc);
    if (out == text) return true;

    // Written beside the file and renamed over it, so a failed write leaves the original.
    const std::string temp = file + ".format-tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << out;
        // Pushes buffered bytes out, so the state tested next includes late failures such as a
        // full disk.
        o.flush();
        if (!o) {
            Log::Error(file, ": cannot write the formatted copy ", temp);
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        Log::Error(file, ": cannot replace it with the formatted copy");
        std::remove(temp.c_str());
        return false;
    }
    if (changed) *changed = true;
    return true;
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the text's own size
    bool operator==(const TextRun&) const = default;
};

// The inline markup of UI texts: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> (also with
// quotes), <b>, <i> and <size=N>, each closed by its </tag>, nested freely. A tag that is not
// understood, a tag without its closing partner and a stray closing tag stay in the text as
// typed, so a typo shows instead of swallowing the text.
class TextMarkup {
public:
    // Runs in order; neighbours of the same style are merged and empty runs dropped.
    static std::vector<TextRun> Parse(std::string_view text, const Color& baseColor);
    // The text without its markup.
    static std::string Strip(std::string_view text);
    // Named colours accepted by <color=name>: aqua, black, blue, brown, cyan, darkblue, fuchsia,
    // green, grey, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver,
    // teal, white, yellow.
    static bool NamedColor(std::string_view name, Color& out);
};

}  // namespace engine

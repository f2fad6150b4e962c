/*
 * Splits marked-up text into runs of one style. Tokenise() cuts the text into tags and plain
 * stretches, Match() pairs the tags, and Parse() walks the tokens with a stack of styles. The
 * tokens cover the source in order and without gaps, so anything that is not a matched tag is
 * copied through exactly as typed. Strip() runs the same parse and drops the styles, so both agree
 * on what is markup.
 */
#include "engine/ui/TextMarkup.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

enum class TagKind { None, Color, Bold, Italic, Size };

struct Token {
    size_t begin = 0, end = 0;  // the source text of the token
    TagKind kind = TagKind::None;
    bool closing = false;
    bool matched = false;  // a tag with its partner; otherwise it stays as text
    Color color;
    float size = 0;
};

bool Hex(std::string_view s, Color& out) {
    // The length counts the '#', which the caller has already checked: 7 for RRGGBB, 9 with alpha.
    if (s.size() != 7 && s.size() != 9) return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return Color::FromHex(std::string(s).c_str(), out);
}

std::string_view Unquote(std::string_view v) {
    // Removes one pair of equal quotes. A lone or mismatched quote stays in the value, which then
    // fails as a colour or size and leaves the tag as text.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads the inside of <...>; false when it is no tag we know.
bool ReadTag(std::string_view inside, Token& t) {
    // Closing tags must match exactly, so "</b >" or "</B>" is ordinary text.
    if (!inside.empty() && inside[0] == '/') {
        t.closing = true;
        inside.remove_prefix(1);
        if (inside == "color")
            t.kind = TagKind::Color;
        else if (inside == "b")
            t.kind = TagKind::Bold;
        else if (inside == "i")
            t.kind = TagKind::Italic;
        else if (inside == "size")
            t.kind = TagKind::Size;
        return t.kind != TagKind::None;
    }
    if (inside == "b") {
        t.kind = TagKind::Bold;
        return true;
    }
    if (inside == "i") {
        t.kind = TagKind::Italic;
        return true;
    }
    const size_t eq = inside.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = inside.substr(0, eq);
    const std::string_view value = Unquote(inside.substr(eq + 1));
    if (name == "color") {
        // A leading '#' commits the value to hex; everything else, an empty value included, is
        // looked up as a name.
        if ((!value.empty() && value[0] == '#') ? !Hex(value, t.color)
                                                : !TextMarkup::NamedColor(value, t.color))
            return false;
        t.kind = TagKind::Color;
        return true;
    }
    if (name == "size") {
        const std::string number(value);
        char* end = nullptr;
        const double v = std::strtod(number.c_str(), &end);
        // The number must use up the whole value, so "20px" is refused at the 'p'. Zero is refused
        // because a run's size of 0 stands for the text's own size.
        if (number.empty() || *end != '\0' || v <= 0) return false;
        t.kind = TagKind::Size;
        t.size = static_cast<float>(v);
        return true;
    }
    return false;
}

std::vector<Token> Tokenise(std::string_view text) {
    std::vector<Token> tokens;
    size_t textStart = 0;
    // Emits the plain text gathered since the last tag, or nothing when two tags touch.
    auto flushText = [&](size_t upTo) {
        if (upTo <= textStart) return;
        Token t;
        t.begin = textStart;
        t.end = upTo;
        tokens.push_back(t);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        const size_t close = text.find('>', i + 1);
        // With no '>' left, no further tag can be completed; the rest is flushed as text.
        if (close == std::string_view::npos) break;
        // A '<' inside the candidate starts a new candidate ("a <<b>x</b>").
        const size_t nested = text.find('<', i + 1);
        if (nested != std::string_view::npos && nested < close) continue;
        Token t;
        t.begin = i;
        t.end = close + 1;
        // An unknown tag leaves `textStart` where it was, so it becomes part of the surrounding
        // plain text.
        if (!ReadTag(text.substr(i + 1, close - i - 1), t)) continue;
        flushText(i);
        tokens.push_back(t);
        textStart = close + 1;
        i = close;
    }
    flushText(text.size());
    return tokens;
}

// Pairs opening and closing tags; only properly nested pairs count.
void Match(std::vector<Token>& tokens) {
    // Indices of opening tags still waiting for a partner, innermost last. In "<b><i>x</b></i>"
    // the </b> meets <i> and is left as text, then </i> pairs with <i>, and <b> stays unmatched.
    // An opening tag never closed remains on the stack and blocks those outside it: in
    // "<b><i>x</b>" nothing matches.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == TagKind::None) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            tokens[open.back()].matched = true;
            t.matched = true;
            open.pop_back();
        }
        // A closing tag that does not close the innermost open one stays as text.
    }
}

}  // namespace

std::vector<TextRun> TextMarkup::Parse(std::string_view text, const Color& baseColor) {
    std::vector<Token> tokens = Tokenise(text);
    Match(tokens);
    std::vector<TextRun> runs;
    // The bottom entry is the base style. It is never popped, because a matched closing tag always
    // follows the matched opening tag that pushed its own entry.
    std::vector<TextRun> styles{TextRun{{}, baseColor}};
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        const TextRun& style = styles.back();
        // Merging keeps text around a literal tag in one run: "a</i>b" gives a single run, not
        // three.
        if (!runs.empty() && runs.back().color == style.color && runs.back().bold == style.bold &&
            runs.back().italic == style.italic && runs.back().size == style.size) {
            runs.back().text.append(piece);
            return;
        }
        TextRun r = style;
        r.text = std::string(piece);
        runs.push_back(std::move(r));
    };
    for (const Token& t : tokens) {
        if (t.kind == TagKind::None || !t.matched) {
            append(text.substr(t.begin, t.end - t.begin));
            continue;
        }
        if (t.closing) {
            // Matched pairs nest properly, so this restores the style in force before the opening
            // tag.
            styles.pop_back();
            continue;
        }
        // Starting from a copy of the enclosing style lets tags combine: <size=20> inside <b> is
        // bold at size 20.
        TextRun s = styles.back();
        if (t.kind == TagKind::Color) s.color = t.color;
        if (t.kind == TagKind::Bold) s.bold = true;
        if (t.kind == TagKind::Italic) s.italic = true;
        if (t.kind == TagKind::Size) s.size = t.size;
        styles.push_back(s);
    }
    return runs;
}

std::string TextMarkup::Strip(std::string_view text) {
    std::string out;
    // The colour passed has no effect on the result, since just the text of the runs is used.
    for (const TextRun& r : Parse(text, Color::White())) out += r.text;
    return out;
}

bool TextMarkup::NamedColor(std::string_view name, Color& out) {
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named NAMES[] = {
        {"aqua", "#00FFFF"},   {"black", "#000000"},     {"blue", "#0000FF"},    {"brown", "#A52A2A"},
        {"cyan", "#00FFFF"},   {"darkblue", "#0000A0"},  {"fuchsia", "#FF00FF"}, {"green", "#008000"},
        {"grey", "#808080"},   {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},    {"magenta", "#FF00FF"},
        {"maroon", "#800000"}, {"navy", "#000080"},      {"olive", "#808000"},   {"orange", "#FFA500"},
        {"purple", "#800080"}, {"red", "#FF0000"},       {"silver", "#C0C0C0"},  {"teal", "#008080"},
        {"white", "#FFFFFF"},  {"yellow", "#FFFF00"},
    };
    // Names compare exactly, so "Red" is not found and its tag stays in the text.
    for (const Named& n : NAMES)
        if (name == n.name) return Color::FromHex(n.hex, out);
    return false;
}

}  // namespace engine

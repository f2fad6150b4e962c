/*
 * Turns a JSON value into text by recursion, choosing for each array or object between a single
 * line, filled lines and one entry per line. The layout steps are told the column their text
 * starts at and how many characters must still follow it, so the width test covers the comma or
 * bracket that comes next. Each piece is returned as a string for its caller to join. One template
 * serves both JSON types, which differ only in whether keys are reordered.
 */
#include "engine/core/ContentJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

namespace {

// Keys a sorted document lists first and last, so a written node reads as designers write it.
constexpr const char* FIRST_KEYS[] = {"type", "name", "template"};
constexpr const char* LAST_KEYS[] = {"set", "components", "children"};

// Keys in FIRST_KEYS get -3 to -1, those in LAST_KEYS 1 to 3 and the rest 0, so "type" (-3) sorts
// before "size" (0) and "size" before "children" (3). Both loops count to 3, so lengthening either
// list means changing its bound, and for the first list the offset too.
int Rank(const std::string& key) {
    for (int i = 0; i < 3; ++i)
        if (key == FIRST_KEYS[i]) return i - 3;
    for (int i = 0; i < 3; ++i)
        if (key == LAST_KEYS[i]) return i + 1;
    return 0;
}

template <class J>
class Writer {
public:
    explicit Writer(const ContentJsonStyle& style) : s_(style) {}

    // `column` is where the value's first character lands, already past its key; `reserve` counts
    // characters that must follow its last one, such as a comma. `root` rules out the single-line
    // form however short the document is, though a scalar or empty root still returns early.
    std::string Write(const J& v, int indent, size_t column, size_t reserve, bool root) const {
        if (!v.is_structured()) return Scalar(v);
        if (v.empty()) return v.is_array() ? "[]" : "{}";
        if (!root && Depth(v) <= MAX_INLINE_DEPTH) {
            std::string one = Inline(v);
            if (Fits(column, one.size() + reserve)) return one;
        }
        return v.is_array() ? WriteArray(v, indent, column, reserve, root)
                            : WriteObject(v, indent, column, reserve, root);
    }

private:
    // Deeper values (a node with children that have components) open up even when short.
    static constexpr int MAX_INLINE_DEPTH = 3;

    using Member = std::pair<std::string, const J*>;

    // A width of zero or less counts as 1, which keeps the conversion to size_t from wrapping to a
    // huge limit.
    bool Fits(size_t column, size_t length) const {
        return column + length <= static_cast<size_t>(std::max(1, s_.width));
    }
    std::string Pad(int indent) const { return std::string(static_cast<size_t>(indent * s_.indent), ' '); }
    size_t Column(int indent) const { return static_cast<size_t>(indent * s_.indent); }

    // Scalars are 0 and an empty array or object is 1, so [1, 2] is 1 and [[1, 2], 3] is 2.
    static int Depth(const J& v) {
        if (!v.is_structured()) return 0;
        int deepest = 0;
        for (const auto& item : v) deepest = std::max(deepest, Depth(item));
        return deepest + 1;
    }

    std::string Scalar(const J& v) const {
        if (s_.shortFloats && v.is_number_float()) {
            const double d = v.template get<double>();
            // The float 0.8 arrives as the double 0.800000011920929, which survives the trip
            // through float, so the loop starts at one digit: "0.8" reads back as the same float
            // and is returned. Nine significant digits are enough for any finite 32-bit float. A
            // double such as 0.1, which is not exactly a float, falls through to dump().
            const float f = static_cast<float>(d);
            if (std::isfinite(d) && static_cast<double>(f) == d) {
                char buf[32];
                for (int digits = 1; digits <= 9; ++digits) {
                    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
                    if (std::strtof(buf, nullptr) == f) return buf;
                }
            }
        }
        return v.dump();
    }

    // The pointers refer into `object`, so the result must not outlive it. The sort is stable,
    // which leaves keys of equal rank in the alphabetical order a plain json iterates in.
    std::vector<Member> Members(const J& object) const {
        std::vector<Member> out;
        for (auto it = object.begin(); it != object.end(); ++it) out.emplace_back(it.key(), &it.value());
        if constexpr (std::is_same_v<J, nlohmann::json>)
            std::stable_sort(out.begin(), out.end(),
                             [](const Member& a, const Member& b) { return Rank(a.first) < Rank(b.first); });
        return out;
    }

    static std::string Key(const std::string& key) { return J(key).dump() + ": "; }

    // Ignores the width: callers measure the returned text and discard it when it is too long.
    std::string Inline(const J& v) const {
        if (!v.is_structured()) return Scalar(v);
        if (v.empty()) return v.is_array() ? "[]" : "{}";
        std::string out;
        if (v.is_array()) {
            out = "[";
            for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
            return out + "]";
        }
        out = "{ ";
        bool first = true;
        for (const Member& m : Members(v)) {
            out += (first ? "" : ", ") + Key(m.first) + Inline(*m.second);
            first = false;
        }
        return out + " }";
    }

    // Items after `open`, as many to a line as fit, continuation lines starting at `cont`.
    std::string Fill(const std::string& open, const std::string& close, const std::vector<std::string>& items,
                     size_t column, size_t cont, size_t reserve) const {
        std::string out = open;
        size_t col = column + open.size();
        for (size_t i = 0; i < items.size(); ++i) {
            const bool last = i + 1 == items.size();
            // The last item must leave room for the closing bracket and the reserve, the others
            // for their comma. With width 12, column 0 and items 100, 200, 300, the second needs 4
            // + 2 + 3 + 1 = 10 and stays; the third needs 9 + 2 + 3 + 1 = 15 and wraps.
            const size_t tail = last ? close.size() + reserve : 1;
            if (i > 0) {
                if (!Fits(col, 2 + items[i].size() + tail) && col > cont) {
                    out += ",\n" + std::string(cont, ' ');
                    col = cont;
                } else {
                    out += ", ";
                    col += 2;
                }
            }
            out += items[i];
            col += items[i].size();
        }
        return out + close;
    }

    std::string WriteArray(const J& v, int indent, size_t column, size_t reserve, bool root) const {
        // Numbers, strings and short arrays of them: filled line by line.
        bool fill = !root;
        std::vector<std::string> items;
        for (const auto& item : v) {
            if (!fill) break;
            fill = Depth(item) <= 1;
            if (fill) items.push_back(Inline(item));
            // The 2 leaves room for the closing bracket and a comma. One item too deep or too long
            // gives up filling for the whole array, and the texts gathered so far go unused.
            if (fill && !Fits(column + 1, items.back().size() + 2)) fill = false;
        }
        if (fill) return Fill("[", "]", items, column, column + 1, reserve);

        std::vector<std::string> entries;
        for (size_t i = 0; i < v.size(); ++i) {
            const bool last = i + 1 == v.size();
            entries.push_back(Pad(indent + 1) +
                              Write(v[i], indent + 1, Column(indent + 1), last ? 0 : 1, false));
        }
        return Join("[", entries, Pad(indent) + "]");
    }

    std::string WriteObject(const J& v, int indent, size_t column, size_t reserve, bool root) const {
        const std::vector<Member> members = Members(v);
        std::vector<std::string> items;  // "key": value on one line, when every member has one
        bool fill = !root;
        for (const Member& m : members) {
            if (!fill) break;
            fill = Depth(*m.second) <= MAX_INLINE_DEPTH;
            if (fill) items.push_back(Key(m.first) + Inline(*m.second));
            // Here the 3 covers " }" and a comma.
            if (fill && !Fits(column + 2, items.back().size() + 3)) fill = false;
        }
        if (fill) return Fill("{ ", " }", items, column, column + 2, reserve);

        // One member per line; below the root, short members share lines.
        const std::string pad = Pad(indent + 1);
        const size_t col = Column(indent + 1);
        std::vector<std::string> entries;
        std::string line;
        auto flush = [&] {
            if (!line.empty()) entries.push_back(pad + line);
            line.clear();
        };
        for (size_t i = 0; i < members.size(); ++i) {
            const Member& m = members[i];
            const bool last = i + 1 == members.size();
            const std::string key = Key(m.first);
            const J& value = *m.second;
            std::string one;
            if (!root && Depth(value) <= MAX_INLINE_DEPTH) one = key + Inline(value);
            if (!one.empty() && Fits(col, one.size() + 1)) {
                // At column 4 and width 110, a 60-character line takes a 40-character member (4 +
                // 60 + 2 + 40 + 1 = 107), but a 50-character one (117) starts a new line.
                if (!line.empty() && Fits(col, line.size() + 2 + one.size() + 1)) {
                    line += ", " + one;
                } else {
                    flush();
                    line = one;
                }
                continue;
            }
            // Pending short members go out first, or they would land after this one and break the
            // key order.
            flush();
            entries.push_back(pad + key + Write(value, indent + 1, col + key.size(), last ? 0 : 1, false));
        }
        flush();
        (void)reserve;
        // The closing brace starts its own line, so the reserve plays no part in this form.
        return Join("{", entries, Pad(indent) + "}");
    }

    static std::string Join(const std::string& open, const std::vector<std::string>& entries,
                            const std::string& close) {
        std::string out = open + "\n";
        for (size_t i = 0; i < entries.size(); ++i)
            out += entries[i] + (i + 1 < entries.size() ? ",\n" : "\n");
        return out + close;
    }

    const ContentJsonStyle& s_;
};

template <class J>
std::string WriteDocument(const J& doc, const ContentJsonStyle& style) {
    return Writer<J>(style).Write(doc, 0, 0, 0, true) + "\n";
}

}  // namespace

std::string WriteContentJson(const nlohmann::json& doc, const ContentJsonStyle& style) {
    return WriteDocument(doc, style);
}

std::string WriteContentJson(const nlohmann::ordered_json& doc, const ContentJsonStyle& style) {
    return WriteDocument(doc, style);
}

}  // namespace engine

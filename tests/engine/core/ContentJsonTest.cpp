/*
 * Checks the text that WriteContentJson produces: exact layouts for a table of small documents,
 * the width limit on a larger one, key order, and the digits of numbers. The document type matters
 * to each test, because ordered_json keeps keys as written while plain nlohmann::json sorts them
 * by name. Output is mostly parsed again as well, so that a neat layout cannot hide a changed
 * value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/ContentJson.h"

using engine::ContentJsonStyle;
using engine::WriteContentJson;
using Ordered = nlohmann::ordered_json;

namespace {

// One row of the layout table. Rows that leave out the width use 110, and the rows about wrapping
// set a narrow one so that short input is enough to force a break.
struct LayoutCase {
    const char* what;
    const char* input;
    const char* expected;
    int width = 110;
};

// In the row for long number lists the first output line is exactly 30 characters: 13 up to and
// including the bracket, then 17 for three numbers with their commas. A line may therefore fill
// the width completely, and the next lines are indented by those same 13 characters. With points,
// two of them end at column 29 and a third no longer fits, and a point is never split.
const LayoutCase LAYOUTS[] = {
    {"numbers stay on one line", R"({"position": [0, 1.5, -2], "size": [1, 2, 1]})",
     "{\n"
     "  \"position\": [0, 1.5, -2],\n"
     "  \"size\": [1, 2, 1]\n"
     "}\n"},
    {"a short object stays on one line, keys in written order",
     R"({"components": [{"type": "BoxCollider", "size": [1, 2, 1]}, {"type": "RigidBody"}], "name": "Box"})",
     "{\n"
     "  \"components\": [{ \"type\": \"BoxCollider\", \"size\": [1, 2, 1] }, { \"type\": \"RigidBody\" }],\n"
     "  \"name\": \"Box\"\n"
     "}\n"},
    {"a long list of numbers fills lines aligned after its bracket",
     R"({"values": [1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000]})",
     "{\n"
     "  \"values\": [1000, 2000, 3000,\n"
     "             4000, 5000, 6000,\n"
     "             7000, 8000, 9000]\n"
     "}\n",
     30},
    {"points fill lines too", R"({"p": [[1, 2, 3], [4, 5, 6], [7, 8, 9]]})",
     "{\n"
     "  \"p\": [[1, 2, 3], [4, 5, 6],\n"
     "        [7, 8, 9]]\n"
     "}\n",
     30},
    {"an object of short members is filled under its first key",
     R"({"list": [{"type": "Light", "color": [1, 0.9, 0.8, 1], "intensity": 1.1, "shadows": true}]})",
     "{\n"
     "  \"list\": [\n"
     "    { \"type\": \"Light\", \"color\": [1, 0.9, 0.8, 1],\n"
     "      \"intensity\": 1.1, \"shadows\": true }\n"
     "  ]\n"
     "}\n",
     50},
    {"a node with children opens up, its short members sharing a line",
     R"({"objects": [{"name": "House", "position": [1, 0, 2], "children": [{"name": "Roof",
         "components": [{"type": "MeshRenderer", "mesh": "cone"}]}]}]})",
     "{\n"
     "  \"objects\": [\n"
     "    {\n"
     "      \"name\": \"House\", \"position\": [1, 0, 2],\n"
     "      \"children\": [\n"
     "        { \"name\": \"Roof\", \"components\": [{ \"type\": \"MeshRenderer\", \"mesh\": \"cone\" }] }\n"
     "      ]\n"
     "    }\n"
     "  ]\n"
     "}\n"},
    {"empty containers and scalars", R"({"a": [], "b": {}, "c": null, "d": "x\"y", "e": false})",
     "{\n"
     "  \"a\": [],\n"
     "  \"b\": {},\n"
     "  \"c\": null,\n"
     "  \"d\": \"x\\\"y\",\n"
     "  \"e\": false\n"
     "}\n"},
    {"a root list opens one item per line", R"([1, [2, 3]])",
     "[\n"
     "  1,\n"
     "  [2, 3]\n"
     "]\n"},
};

TEST(ContentJson, LaysOutDocumentsAsDesignersWriteThem) {
    for (const LayoutCase& c : LAYOUTS) {
        SCOPED_TRACE(c.what);
        ContentJsonStyle style;
        style.width = c.width;
        const Ordered doc = Ordered::parse(c.input);
        const std::string out = WriteContentJson(doc, style);
        EXPECT_EQ(out, c.expected) << out;
        // Equality of ordered_json objects also depends on the order of their keys, so this fails
        // if the writer moves a key as well as if it loses a value.
        EXPECT_EQ(Ordered::parse(out), doc) << "reads back as the same document";
        // Layout has to depend on the document and style alone. Otherwise saving an untouched file
        // again would change its text.
        EXPECT_EQ(WriteContentJson(Ordered::parse(out), style), out) << "writing again changes nothing";
    }
}

TEST(ContentJson, LinesStayWithinTheWidthWhereValuesAllow) {
    const Ordered doc = Ordered::parse(R"({"objects": [
        {"name": "Camera", "position": [0, 8.5, -15], "rotation": [20, 0, 0],
         "components": [{"type": "Camera", "isMain": true, "fieldOfView": 55, "farClip": 400,
                         "backgroundColor": [0.36, 0.62, 0.93, 1]}, {"type": "AudioListener"}]},
        {"name": "Ring", "components": [{"type": "LineRenderer", "positions":
         [[2.6, 0, 0], [2.568, 0, 0.407], [2.473, 0, 0.803], [2.317, 0, 1.18], [2.103, 0, 1.528],
          [1.838, 0, 1.838], [1.528, 0, 2.103], [1.18, 0, 2.317], [0.803, 0, 2.473]]}]}]})");
    // The same document is laid out from cramped to roomy, so the different ways of breaking a
    // line all have to respect the limit.
    for (int width : {40, 60, 80, 110}) {
        SCOPED_TRACE(width);
        ContentJsonStyle style;
        style.width = width;
        const std::string out = WriteContentJson(doc, style);
        EXPECT_EQ(Ordered::parse(out), doc);
        std::istringstream lines(out);
        std::string line;
        // getline drops the line break, so the size compared below is that of the visible line
        // alone.
        while (std::getline(lines, line)) {
            // The longest indivisible piece here is a key with a point: nothing needs more.
            EXPECT_LE(line.size(), static_cast<size_t>(width)) << line;
        }
    }
}

TEST(ContentJson, SortedDocumentsPutTheNodeKeysWhereDesignersDo) {
    // Plain json hands its keys over alphabetically: active, children, components, name, template,
    // type. The expected text has another order, so the writer itself must place these keys.
    const nlohmann::json doc = nlohmann::json::parse(
        R"({"children": [], "active": true, "name": "Crate", "components": [], "template": "t", "type": "X"})");
    EXPECT_EQ(WriteContentJson(doc),
              "{\n"
              "  \"type\": \"X\",\n"
              "  \"name\": \"Crate\",\n"
              "  \"template\": \"t\",\n"
              "  \"active\": true,\n"
              "  \"components\": [],\n"
              "  \"children\": []\n"
              "}\n");
}

TEST(ContentJson, ShortFloatsWriteTheDigitsAFloatNeeds) {
    // The float nearest 0.8 becomes about 0.800000012 as a double, so writing it exactly takes
    // many digits although 0.8 is enough to get the same float back. The double 0.1 equals no
    // float, so shortening it by way of a float would change its value.
    nlohmann::json doc = {{"a", static_cast<double>(0.8f)}, {"b", 0.1}, {"c", 2.0}, {"d", 1e-7}};
    ContentJsonStyle exact;
    ContentJsonStyle shortFloats;
    shortFloats.shortFloats = true;
    const nlohmann::json plain = nlohmann::json::parse(WriteContentJson(doc, exact));
    EXPECT_EQ(plain, doc) << "without the option every number reads back exactly";
    const std::string out = WriteContentJson(doc, shortFloats);
    // The comma is part of the search so that a longer number such as 0.80000001 does not match.
    EXPECT_NE(out.find("\"a\": 0.8,"), std::string::npos) << out;
    // 0.1 is no float: it keeps its exact digits.
    EXPECT_NE(out.find("\"b\": 0.1,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"c\": 2,"), std::string::npos) << out;
    const nlohmann::json back = nlohmann::json::parse(out);
    // The shortened text is compared as a float, since the double read from 0.8 is not the double
    // that was written.
    EXPECT_EQ(back["a"].get<float>(), 0.8f);
    // Only the value of the tiny number is checked, so the writer stays free in how it spells the
    // exponent.
    EXPECT_EQ(back["d"].get<float>(), static_cast<float>(1e-7));
}

}  // namespace

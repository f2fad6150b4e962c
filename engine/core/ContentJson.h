#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// How WriteContentJson lays a document out.
struct ContentJsonStyle {
    // Lines are kept within this many characters where the values allow it.
    int width = 110;
    // Spaces per level of nesting.
    int indent = 2;
    // Numbers that are exactly a 32-bit float are written with the fewest digits that read
    // back as that float (0.8 rather than 0.800000011920929): for documents made from the
    // engine's float fields. Off, every number is written so it reads back exactly.
    bool shortFloats = false;
};

// Writes JSON the way a designer writes content, so a document the engine writes stays
// readable and diffs well: arrays of numbers, and objects and lists that fit, stay on one line
// ([0, 1.5, 2], { "type": "BoxCollider", "size": [1, 2, 1] }); lists of scalars and short
// arrays are filled line by line; an object whose members all fit is filled the same way,
// its continuation lines aligned under its first key; anything bigger opens one member or item
// per line. The root object always lists one member per line. Keys keep the order of an
// ordered_json; a plain json (whose keys are sorted) puts "type", "name" and "template" first
// and "set", "components" and "children" last. Ends with a newline.
std::string WriteContentJson(const nlohmann::json& doc, const ContentJsonStyle& style = {});
std::string WriteContentJson(const nlohmann::ordered_json& doc, const ContentJsonStyle& style = {});

}  // namespace engine

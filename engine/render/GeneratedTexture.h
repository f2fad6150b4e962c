#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"

namespace engine {

class ReadContext;
class Texture;

// Textures made from a few numbers instead of an image file: a track's stripes, a checker,
// a gradient, interface icons drawn from simple shapes. Content writes them wherever a
// texture goes (a material's "texture", a sprite's {"texture": ...}):
//   {"checker":  {"size": [64, 64], "cells": [8, 8], "colors": ["#333333", "#777777"]}}
//   {"stripes":  {"size": [8, 64], "count": 4, "colors": [a, b], "direction": "horizontal",
//                 "fill": 0.5, "soft": 0}}   bands across the height ("vertical": across the
//                                            width); `fill` of each band is the first colour,
//                                            `soft` blurs the edges over that many pixels
//   {"gradient": {"size": [4, 64], "colors": [top, bottom], "direction": "vertical"}}
//   {"shapes":   {"size": 64, "layers": [layer, ...]}}   drawn in order, in a square whose
//                                            x runs right and y up from -1 to 1
// A layer is one shape and how it is painted:
//   {"circle": [x, y, r]}  {"ring": [x, y, r, width]}  {"box": [x, y, w, h], "round": r}
//   {"segment": [x1, y1, x2, y2], "width": w}  {"polygon": [[x, y], ...]}
//   {"star": [x, y, outer, inner], "points": 5}
//   with "color" (white), "mode": "fill" (paint over), "detail" (recolour what is already
//   painted, keeping its outline) or "cut" (erase), and "repeat": n (n copies turned around
//   the centre, as a gear's teeth). Sizes run from 1 to 2048 pixels; colours may be palette
//   names. Icons are usually drawn white with grey detail so an image's colour tints them.
// Equal descriptions make one texture, made once for the process.
class GeneratedTexture {
public:
    // The texture for a description in content, or null with the problem reported through
    // the context (file and JSON path).
    static std::shared_ptr<const Texture> FromContent(const nlohmann::json& description, ReadContext& ctx);

    // The same from code (null, with an error line, for values content would refuse).
    static std::shared_ptr<const Texture> Checker(int width, int height, int cellsX, int cellsY,
                                                  const Color& first, const Color& second);
    // Bands across the height (horizontal) or the width, `fill` of each period the first colour.
    static std::shared_ptr<const Texture> Stripes(int width, int height, int count, const Color& first,
                                                  const Color& second, bool horizontal = true,
                                                  float fill = 0.5f);
    static std::shared_ptr<const Texture> Gradient(int width, int height, const Color& from, const Color& to,
                                                   bool vertical = true);
    // Any description, from code (errors go to the log).
    static std::shared_ptr<const Texture> FromDescription(const nlohmann::json& description);

    // Distinct generated textures made so far.
    static size_t Count();
};

}  // namespace engine

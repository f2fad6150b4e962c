/*
 * Turns short JSON descriptions into RGBA textures painted on the CPU, and keeps one texture per
 * distinct picture. FromContent has RecipeReader check the description and produce two results: a
 * Recipe that Paint can trust to be in range, and a normalised key that looks the texture up in
 * the Made() map. Paint runs only when that key has no texture yet. The Checker, Stripes and
 * Gradient helpers build the same JSON a content file would hold, so they share the checks and the
 * cache, with errors going to the log. The TextureSource codec lets a content field hold either an
 * image path or such a description.
 */
#include "engine/render/GeneratedTexture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ShapeSdf.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using V2 = glm::vec2;

// The limit for each side, and also for cell counts, stripe counts and softness. At the limit an
// image takes 2048 * 2048 * 4 bytes, which is 16 MiB.
constexpr int MAX_SIZE = 2048;
// Accepted kinds. Read and Paint both treat whatever is not one of the first three as "shapes", so
// a new name here needs its own branch in both.
const char* const KINDS[] = {"checker", "stripes", "gradient", "shapes"};
// Accepted layer shapes. In Distance a name without its own branch is drawn as a polygon, and in
// ReadLayer it takes four numbers, so a new shape needs both places looked at.
const char* const LAYER_SHAPES[] = {"circle", "ring", "box", "segment", "polygon", "star"};

std::string Names(const char* const* names, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? ", " : "") + std::string(names[i]);
    return out;
}

// One shape of a "shapes" texture and how it is painted.
struct Layer {
    // Fill paints over what is there and adds opacity, Detail recolours without changing opacity,
    // and Cut removes opacity. Layers apply in list order, so a cut affects only the layers before
    // it.
    enum class Mode { Fill, Detail, Cut };
    std::string shape;
    std::vector<float> n;  // the shape's numbers as written
    // Filled for polygons from the description and for stars by ReadLayer; empty for the other
    // shapes.
    std::vector<V2> corners;
    float round = 0;
    float halfWidth = 0;
    int repeat = 0;
    Mode mode = Mode::Fill;
    Color color = Color::White();

    // Signed distance from p to the shape's edge, negative inside, in the -1..1 space of the
    // image. It indexes n without checking, relying on ReadLayer having sized n for the shape.
    float Distance(V2 p) const {
        // The sample point is folded rather than the shape copied, so one distance is worked out
        // per pixel however large repeat is. The default of 0 skips this.
        if (repeat > 1) p = sdf::FoldAround(p, repeat);
        if (shape == "circle") return sdf::Circle(p, V2(n[0], n[1]), n[2]);
        // The width straddles the radius, half on each side. With radius 0.5 and width 0.2, a
        // point 0.55 from the centre gives 0.05 - 0.1 = -0.05, so it is inside.
        if (shape == "ring") return std::fabs(glm::length(p - V2(n[0], n[1])) - n[2]) - n[3] * 0.5f;
        if (shape == "box") return sdf::Box(p, V2(n[0], n[1]), V2(n[2], n[3]) * 0.5f, round);
        if (shape == "segment") return sdf::Segment(p, V2(n[0], n[1]), V2(n[2], n[3]), halfWidth);
        return sdf::Polygon(p, corners);  // polygon, star
    }
};

// The checked settings Paint works from. The initial values are the defaults for settings the
// description leaves out, and they also end up in the cache key.
struct Recipe {
    std::string kind;
    int width = 64, height = 64;
    Color first = Color::White(), second = Color::Black();
    int cellsX = 8, cellsY = 8;
    int count = 4;
    bool alongHeight = true;  // stripes and gradients change down the image
    // fill is the share of each period given to the first colour; soft is the width in pixels of
    // the blend across each edge, where 0 means a hard edge.
    float fill = 0.5f, soft = 0;
    std::vector<Layer> layers;
};

// The clamp comes first because a colour may lie outside 0..1 and would not fit the byte. Rounding
// goes to the nearest value, so 0.5 becomes 127.5 and then 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Put(std::vector<uint8_t>& px, size_t i, const Color& c) {
    px[i] = Byte(c.r);
    px[i + 1] = Byte(c.g);
    px[i + 2] = Byte(c.b);
    px[i + 3] = Byte(c.a);
}

// Returns rows from the top down, four bytes per pixel. It checks nothing itself: zero sizes or
// counts would divide by zero here, and RecipeReader is what rules them out.
std::vector<uint8_t> Paint(const Recipe& r) {
    const size_t w = static_cast<size_t>(r.width), h = static_cast<size_t>(r.height);
    std::vector<uint8_t> px(w * h * 4);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const size_t i = (y * w + x) * 4;
            // Sampling at pixel centres keeps the pattern symmetric: a gradient over 4 rows uses
            // 0.125, 0.375, 0.625 and 0.875, so neither end colour is reached exactly.
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            if (r.kind == "checker") {
                // Multiplying before dividing spreads uneven sizes over the whole image. For 10
                // pixels and 3 cells, x = 3 gives 9 / 10 = 0 and x = 4 gives 12 / 10 = 1, so the
                // cells are 4, 3 and 3 pixels wide.
                const size_t cx = x * static_cast<size_t>(r.cellsX) / w,
                             cy = y * static_cast<size_t>(r.cellsY) / h;
                Put(px, i, (cx + cy) % 2 == 0 ? r.first : r.second);
            } else if (r.kind == "stripes") {
                const float along = r.alongHeight ? fy : fx;
                // One period holds a band of each colour, so count is the number of pairs. With 64
                // rows, a count of 4 and a fill of 0.5, the period is 16 and the first 8 rows of
                // each take the first colour.
                const float period = static_cast<float>(r.alongHeight ? h : w) / static_cast<float>(r.count);
                const float f = std::fmod(along, period), edge = r.fill * period;
                // Distance to the nearest edge of the first colour's band, negative outside it.
                const float inside = f < edge ? std::min(f, edge - f) : -std::min(f - edge, period - f);
                // The blend is centred on the edge, reaching from soft / 2 outside the band to
                // soft / 2 inside. With soft at 2, a centre half a pixel inside gives 0.5 + 0.25 =
                // 0.75, and half a pixel outside gives 0.25.
                const float t =
                    r.soft > 0 ? std::clamp(0.5f + inside / r.soft, 0.0f, 1.0f) : (inside >= 0 ? 1.0f : 0.0f);
                Put(px, i, Color::LerpUnclamped(r.second, r.first, t));
            } else if (r.kind == "gradient") {
                const float t = r.alongHeight ? fy / static_cast<float>(h) : fx / static_cast<float>(w);
                Put(px, i, Color::LerpUnclamped(r.first, r.second, t));
            } else {
                // Pixel centres in -1..1, y up, pulled in by a pixel so edges stay inside.
                const float step = 2.0f / static_cast<float>(w);
                // One step serves both axes because the reader accepts only square images for
                // shapes. At 64 pixels the step is 0.03125 and the outermost centre lands at about
                // -1.015, so a circle of radius 1 leaves almost no coverage on the border pixels.
                const V2 p = V2(fx * step - 1.0f, 1.0f - fy * step) * (1.0f + step);
                // Starts as fully transparent white. The first Fill gives this colour no weight
                // because its alpha is 0, so a partly covered edge pixel takes the layer's full
                // colour and only its alpha is reduced.
                Color c(1, 1, 1, 0);
                for (const Layer& l : r.layers) {
                    // Turns distance into antialiased coverage over about one pixel: 0.5 exactly
                    // on the edge, 1 from half a step inside, 0 from half a step outside.
                    const float cover = std::clamp(0.5f - l.Distance(p) / step, 0.0f, 1.0f);
                    if (cover <= 0) continue;
                    if (l.mode == Layer::Mode::Cut) {
                        // Only coverage counts here; the layer's colour and its alpha play no part
                        // in a cut.
                        c.a *= 1 - cover;
                    } else if (l.mode == Layer::Mode::Detail) {
                        // Alpha stays as it was, so a detail shows only where earlier layers left
                        // some opacity and cannot extend the outline.
                        const float t = cover * l.color.a;
                        c = Color(c.r + (l.color.r - c.r) * t, c.g + (l.color.g - c.g) * t,
                                  c.b + (l.color.b - c.b) * t, c.a);
                    } else {
                        const float a = cover * l.color.a;
                        // Source-over blending with colours not multiplied by alpha, hence the
                        // division by the resulting alpha. A layer at 0.5 over a pixel at 0.5
                        // gives out = 0.75, with the new colour weighted 0.5 / 0.75 and the old
                        // one 0.25 / 0.75.
                        const float out = a + c.a * (1 - a);
                        auto mix = [&](float src, float dst) {
                            // out is 0 when a layer with zero alpha falls on an empty pixel; the
                            // test avoids dividing by zero.
                            return out > 0 ? (src * a + dst * c.a * (1 - a)) / out : src;
                        };
                        c = Color(mix(l.color.r, c.r), mix(l.color.g, c.g), mix(l.color.b, c.b), out);
                    }
                }
                Put(px, i, c);
            }
        }
    return px;
}

// Reads a description into a recipe and a normalised copy (defaults filled, colours resolved)
// that names the texture in the cache.
class RecipeReader {
public:
    explicit RecipeReader(ReadContext& ctx) : ctx_(ctx) {}

    // Returns false after reporting to the context. The recipe may then be half filled and the key
    // is not set, so neither should be used.
    bool Read(const Json& v, Recipe& r, Json& key) {
        if (!v.is_object() || v.size() != 1) {
            ctx_.Error("expected a generated texture: one of " + Names(KINDS, std::size(KINDS)) +
                       " with its settings, such as {\"stripes\": {\"count\": 4}}, got " +
                       codec::Describe(v));
            return false;
        }
        r.kind = v.begin().key();
        const Json& p = v.begin().value();
        PathScope s(ctx_, r.kind);
        if (std::find(std::begin(KINDS), std::end(KINDS), r.kind) == std::end(KINDS)) {
            ctx_.Error("no generated texture \"" + r.kind + "\" (there are " +
                       Names(KINDS, std::size(KINDS)) + ")");
            return false;
        }
        Json norm;
        bool ok = true;
        // Known runs first in each chain because the later calls look settings up in p as an
        // object. The chain stops at the first call that fails, so later settings are not reported
        // in the same pass.
        if (r.kind == "checker") {
            ok = Known(p, {"size", "cells", "colors"}) && Size(p, r) &&
                 Pair(p, "cells", r.cellsX, r.cellsY) && Colors(p, r);
            // Compared only after both settings were read, since either may come from a default.
            // With more cells than pixels, some cells would get no pixel at all.
            if (ok && (r.cellsX > r.width || r.cellsY > r.height)) {
                PathScope c(ctx_, "cells");
                ctx_.Error("more cells than pixels");
                ok = false;
            }
            norm = {{"cells", {r.cellsX, r.cellsY}}};
        } else if (r.kind == "stripes") {
            ok = Known(p, {"size", "count", "colors", "direction", "fill", "soft"}) && Size(p, r) &&
                 Whole(p, "count", 1, MAX_SIZE, r.count) && Colors(p, r) && Direction(p, "horizontal", r) &&
                 Number(p, "fill", 0, 1, r.fill) && Number(p, "soft", 0, MAX_SIZE, r.soft);
            norm = {{"count", r.count}, {"fill", r.fill}, {"soft", r.soft}};
        } else if (r.kind == "gradient") {
            ok = Known(p, {"size", "colors", "direction"}) && Size(p, r) && Colors(p, r) &&
                 Direction(p, "vertical", r);
        } else {
            ok = Known(p, {"size", "layers"}) && Size(p, r) && Layers(p, r, norm);
            // A pair such as [64, 64] passes; only unequal sides are refused, because Paint scales
            // both axes by the width.
            if (ok && r.width != r.height) {
                PathScope c(ctx_, "size");
                ctx_.Error("shapes are drawn in a square: one size, such as 64");
                ok = false;
            }
        }
        if (!ok) return false;
        // Resolved values go into the key, so different spellings of one picture meet: a size of
        // 64 and [64, 64] give the same key, as do a default left out and the same value written
        // in full. For a gradient this line is also what makes norm an object.
        norm["size"] = {r.width, r.height};
        norm["colors"] = {Rgba(r.first), Rgba(r.second)};
        norm["alongHeight"] = r.alongHeight;
        key = {{r.kind, norm}};
        return true;
    }

private:
    static Json Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

    // Reports every unknown setting rather than stopping at the first, so one load shows all
    // misspelt names.
    bool Known(const Json& p, std::initializer_list<const char*> keys) {
        std::string names;
        for (const char* k : keys) names += (names.empty() ? "" : ", ") + std::string(k);
        if (!p.is_object()) {
            ctx_.Error("expected an object of settings (" + names + "), got " + codec::Describe(p));
            return false;
        }
        bool ok = true;
        for (auto it = p.begin(); it != p.end(); ++it) {
            bool found = false;
            for (const char* k : keys) found |= it.key() == k;
            if (found) continue;
            PathScope s(ctx_, it.key());
            ctx_.Error("no setting \"" + it.key() + "\" here (there are " + names + ")");
            ok = false;
        }
        return ok;
    }
    // A single number means a square. Without the setting the recipe keeps its 64 by 64 default.
    bool Size(const Json& p, Recipe& r) {
        if (!p.contains("size")) return true;
        PathScope s(ctx_, "size");
        const Json& v = p["size"];
        if (v.is_number()) {
            if (!Count(v, 1, MAX_SIZE, r.width)) return false;
            r.height = r.width;
            return true;
        }
        if (!v.is_array() || v.size() != 2) {
            ctx_.Error("expected a size in pixels, such as 64 or [8, 64], got " + codec::Describe(v));
            return false;
        }
        return CountAt(v, 0, 1, MAX_SIZE, r.width) && CountAt(v, 1, 1, MAX_SIZE, r.height);
    }
    bool Pair(const Json& p, const char* key, int& a, int& b) {
        if (!p.contains(key)) return true;
        PathScope s(ctx_, key);
        const Json& v = p[key];
        if (v.is_number()) {
            if (!Count(v, 1, MAX_SIZE, a)) return false;
            b = a;
            return true;
        }
        if (!v.is_array() || v.size() != 2) {
            ctx_.Error("expected a count, or one across and one down such as [8, 8], got " +
                       codec::Describe(v));
            return false;
        }
        return CountAt(v, 0, 1, MAX_SIZE, a) && CountAt(v, 1, 1, MAX_SIZE, b);
    }
    bool Whole(const Json& p, const char* key, int lo, int hi, int& out) {
        if (!p.contains(key)) return true;
        PathScope s(ctx_, key);
        return Count(p[key], lo, hi, out);
    }
    bool CountAt(const Json& list, size_t index, int lo, int hi, int& out) {
        PathScope s(ctx_, index);
        return Count(list[index], lo, hi, out);
    }
    // A whole number in lo..hi.
    bool Count(const Json& v, int lo, int hi, int& out) {
        // A non-number gets 0.5 only as a filler; the test below rejects it by type. The range is
        // checked while the value is still a double, so the later cast to int cannot overflow. 4.0
        // passes as 4, and 3.5 is refused.
        const double d = v.is_number() ? v.get<double>() : 0.5;
        if (!v.is_number() || d != std::floor(d) || d < lo || d > hi) {
            // Appended piece by piece: g++ 12 sees a false overflow in one long concatenation.
            std::string what = "expected a whole number from ";
            what += std::to_string(lo);
            what += " to ";
            what += std::to_string(hi);
            what += ", got ";
            what += codec::Describe(v);
            ctx_.Error(what);
            return false;
        }
        out = static_cast<int>(d);
        return true;
    }
    bool Number(const Json& p, const char* key, float lo, float hi, float& out) {
        if (!p.contains(key)) return true;
        PathScope s(ctx_, key);
        float f = 0;
        if (!Codec<float>::Read(p[key], f, ctx_)) return false;
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(f >= lo && f <= hi)) {
            // The limits are printed as whole numbers, which fits the callers here: 0 to 1 and 0
            // to MAX_SIZE.
            ctx_.Error("expected a number from " + std::to_string(static_cast<int>(lo)) + " to " +
                       std::to_string(static_cast<int>(hi)) + ", got " + codec::Describe(p[key]));
            return false;
        }
        out = f;
        return true;
    }
    bool Colors(const Json& p, Recipe& r) {
        if (!p.contains("colors")) return true;
        PathScope s(ctx_, "colors");
        const Json& v = p["colors"];
        if (!v.is_array() || v.size() != 2) {
            ctx_.Error("expected two colours, such as [\"#333333\", \"#777777\"], got " + codec::Describe(v));
            return false;
        }
        {
            // The inner block ends the path scope for index 0 before the one for index 1 opens, so
            // an error in the second colour is not reported as nested under the first.
            PathScope first(ctx_, size_t{0});
            if (!Codec<Color>::Read(v[0], r.first, ctx_)) return false;
        }
        PathScope second(ctx_, size_t{1});
        return Codec<Color>::Read(v[1], r.second, ctx_);
    }
    // alongHeightName is the word that means "changes down the image", and it differs by kind:
    // horizontal stripes lie across and so alternate down the height, while a vertical gradient
    // runs down it. Leaving the setting out selects that word's meaning for both.
    bool Direction(const Json& p, const char* alongHeightName, Recipe& r) {
        if (!p.contains("direction")) {
            r.alongHeight = true;
            return true;
        }
        PathScope s(ctx_, "direction");
        const Json& v = p["direction"];
        if (v == "horizontal" || v == "vertical") {
            r.alongHeight = v == alongHeightName;
            return true;
        }
        ctx_.Error("expected \"horizontal\" or \"vertical\", got " + codec::Describe(v));
        return false;
    }

    bool Layers(const Json& p, Recipe& r, Json& norm) {
        if (!p.contains("layers")) {
            ctx_.Error("expected \"layers\": the shapes to draw");
            return false;
        }
        PathScope s(ctx_, "layers");
        const Json& v = p["layers"];
        if (!v.is_array() || v.empty()) {
            ctx_.Error("expected a list of shapes to draw, got " + codec::Describe(v));
            return false;
        }
        // Layer order is kept in the key, because the same shapes in another order can paint a
        // different picture.
        norm["layers"] = Json::array();
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope item(ctx_, i);
            Layer layer;
            Json layerKey;
            if (ReadLayer(v[i], layer, layerKey)) {
                r.layers.push_back(std::move(layer));
                norm["layers"].push_back(layerKey);
            } else {
                // Carries on after a bad layer so that the errors of all layers are reported
                // together; the recipe is still rejected at the end.
                ok = false;
            }
        }
        return ok;
    }

    bool ReadLayer(const Json& v, Layer& l, Json& key) {
        if (!v.is_object()) {
            ctx_.Error("expected a shape such as {\"circle\": [0, 0, 1]}, got " + codec::Describe(v));
            return false;
        }
        // This first pass finds the shape before any setting is read, since whether round, width
        // or points is allowed depends on it and the keys may come in any order.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (std::find(std::begin(LAYER_SHAPES), std::end(LAYER_SHAPES), k) != std::end(LAYER_SHAPES)) {
                if (!l.shape.empty()) {
                    ctx_.Error("a layer is one shape, got both \"" + l.shape + "\" and \"" + k + "\"");
                    return false;
                }
                l.shape = k;
            } else if (k != "color" && k != "mode" && k != "repeat" && k != "round" && k != "width" &&
                       k != "points") {
                PathScope s(ctx_, k);
                ctx_.Error("a layer has no \"" + k +
                           "\" (shapes: " + Names(LAYER_SHAPES, std::size(LAYER_SHAPES)) +
                           "; with color, mode, repeat, and round for a box, width for a segment, points for "
                           "a star)");
                return false;
            }
        }
        if (l.shape.empty()) {
            ctx_.Error("expected a shape (" + Names(LAYER_SHAPES, std::size(LAYER_SHAPES)) +
                       ") in the layer");
            return false;
        }
        bool ok = true;
        {
            PathScope s(ctx_, l.shape);
            const Json& n = v[l.shape];
            if (l.shape == "polygon") {
                if (!n.is_array() || n.size() < 3) {
                    ctx_.Error("expected three or more corners [[x, y], ...], got " + codec::Describe(n));
                    return false;
                }
                // Stops at the first bad corner. That corner is still appended, but the layer is
                // dropped when ok is tested below.
                for (size_t i = 0; i < n.size() && ok; ++i) {
                    PathScope c(ctx_, i);
                    V2 corner;
                    ok = Codec<V2>::Read(n[i], corner, ctx_);
                    l.corners.push_back(corner);
                }
            } else {
                const int count = l.shape == "circle" ? 3 : 4;
                const char* form = l.shape == "circle"    ? "[x, y, radius]"
                                   : l.shape == "ring"    ? "[x, y, radius, width]"
                                   : l.shape == "box"     ? "[x, y, width, height]"
                                   : l.shape == "segment" ? "[x1, y1, x2, y2]"
                                                          : "[x, y, outer radius, inner radius]";
                l.n.resize(static_cast<size_t>(count));
                ok = codec::ReadFloats(n, l.n.data(), count, ctx_, form);
            }
        }
        if (!ok) return false;
        // Checks one of the shape's numbers after they have been read. It opens the path scopes
        // again because the earlier one has closed, so the error points at the exact number in the
        // list.
        auto positive = [&](const char* what, float value, size_t index) {
            if (value > 0) return true;
            PathScope s(ctx_, l.shape);
            PathScope i(ctx_, index);
            ctx_.Error(std::string("expected a ") + what + " above 0, got " +
                       codec::Describe(v[l.shape][index]));
            return false;
        };
        if (l.shape == "circle" && !positive("radius", l.n[2], 2)) return false;
        if (l.shape == "ring" && (!positive("radius", l.n[2], 2) || !positive("width", l.n[3], 3)))
            return false;
        if (l.shape == "box" && (!positive("width", l.n[2], 2) || !positive("height", l.n[3], 3)))
            return false;
        if (l.shape == "star" && (!positive("radius", l.n[2], 2) || !positive("radius", l.n[3], 3)))
            return false;
        if (v.contains("round")) {
            PathScope s(ctx_, "round");
            if (l.shape != "box") {
                ctx_.Error("only a box has rounded corners");
                return false;
            }
            if (!Codec<float>::Read(v["round"], l.round, ctx_)) return false;
            if (!(l.round >= 0)) {
                ctx_.Error("expected a radius of 0 or more, got " + codec::Describe(v["round"]));
                return false;
            }
        }
        if (l.shape == "segment") {
            // Width is in the -1..1 space, so the default of 0.1 is about 3 pixels thick in a
            // 64-pixel image.
            float width = 0.1f;
            if (v.contains("width")) {
                PathScope s(ctx_, "width");
                if (!Codec<float>::Read(v["width"], width, ctx_)) return false;
                if (!(width > 0)) {
                    ctx_.Error("expected a width above 0, got " + codec::Describe(v["width"]));
                    return false;
                }
            }
            l.halfWidth = width * 0.5f;
        } else if (v.contains("width")) {
            // Refused rather than ignored, because boxes and rings do have a width but take it
            // from their own list of numbers.
            PathScope s(ctx_, "width");
            ctx_.Error("only a segment has a width here (a ring's is its fourth number)");
            return false;
        }
        int points = 5;
        if (v.contains("points")) {
            PathScope s(ctx_, "points");
            if (l.shape != "star") {
                ctx_.Error("only a star has points");
                return false;
            }
            if (!Count(v["points"], 3, 64, points)) return false;
        }
        // From here on a star is drawn as a polygon with these corners. The number of points is
        // not stored separately; in the key it shows through the corners.
        if (l.shape == "star") l.corners = sdf::StarPoints(points, l.n[2], l.n[3], V2(l.n[0], l.n[1]));
        if (v.contains("repeat")) {
            PathScope s(ctx_, "repeat");
            // An explicit 1 is refused; leaving the setting out is the way to draw the shape once.
            if (!Count(v["repeat"], 2, 256, l.repeat)) return false;
        }
        if (v.contains("mode")) {
            PathScope s(ctx_, "mode");
            const Json& m = v["mode"];
            if (m == "fill") {
                l.mode = Layer::Mode::Fill;
            } else if (m == "detail") {
                l.mode = Layer::Mode::Detail;
            } else if (m == "cut") {
                l.mode = Layer::Mode::Cut;
            } else {
                ctx_.Error("expected \"fill\", \"detail\" or \"cut\", got " + codec::Describe(m));
                return false;
            }
        }
        if (v.contains("color")) {
            PathScope s(ctx_, "color");
            if (!Codec<Color>::Read(v["color"], l.color, ctx_)) return false;
        }
        Json corners = Json::array();
        for (const V2& c : l.corners) corners.push_back({c.x, c.y});
        // Must hold everything that affects how the layer is painted. A new Layer field missing
        // here would let two different pictures share one key, and the second would get the first
        // one's texture.
        key = {{"shape", l.shape},
               {"n", l.n},
               {"corners", corners},
               {"round", l.round},
               {"half", l.halfWidth},
               {"repeat", l.repeat},
               {"mode", static_cast<int>(l.mode)},
               {"color", Rgba(l.color)}};
        return true;
    }

    ReadContext& ctx_;
};

// Looked up by normalised description, never iterated.
std::map<std::string, std::shared_ptr<const Texture>>& Made() {
    static std::map<std::string, std::shared_ptr<const Texture>> made;
    return made;
}

// Reports to the log: for descriptions made in code.
class LogContext : public ReadContext {
public:
    // Reading a recipe needs only numbers, colours and names, so the lookups for objects, assets
    // and templates can all answer null.
    SceneObject* ResolveObject(const std::string&) override { return nullptr; }
    Object* LoadAsset(const std::string&, const TypeInfo*) override { return nullptr; }
    const Template* LoadTemplate(const std::string&) override { return nullptr; }
};

}  // namespace

// Returns null after reporting when the description is refused. The map is touched only after a
// successful read, so a refused description leaves no entry.
std::shared_ptr<const Texture> GeneratedTexture::FromContent(const Json& description, ReadContext& ctx) {
    Recipe recipe;
    Json key;
    if (!RecipeReader(ctx).Read(description, recipe, key)) return nullptr;
    auto& slot = Made()[key.dump()];
    if (!slot) {
        auto texture = std::make_shared<Texture>(recipe.width, recipe.height, Paint(recipe));
        // Keeps the description as written, not the normalised key, so that saving gives back the
        // author's form. Later descriptions that share the key get this texture along with the
        // first one's text. It is set before the pointer becomes one to const.
        texture->recipe_ = description.dump();
        slot = std::move(texture);
    }
    return slot;
}

// Same checks as for content, so out-of-range arguments from code give a log line and a null
// texture.
std::shared_ptr<const Texture> GeneratedTexture::FromDescription(const Json& description) {
    LogContext ctx;
    ctx.SetFile("<generated texture>");
    return FromContent(description, ctx);
}

namespace {
Json ColorJson(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

std::shared_ptr<const Texture> GeneratedTexture::Checker(int width, int height, int cellsX, int cellsY,
                                                         const Color& first, const Color& second) {
    return FromDescription({{"checker",
                             {{"size", {width, height}},
                              {"cells", {cellsX, cellsY}},
                              {"colors", {ColorJson(first), ColorJson(second)}}}}});
}

// count is the number of colour pairs, starting with first at the top or left edge. Softness is
// not passed, so edges are hard.
std::shared_ptr<const Texture> GeneratedTexture::Stripes(int width, int height, int count, const Color& first,
                                                         const Color& second, bool horizontal, float fill) {
    return FromDescription({{"stripes",
                             {{"size", {width, height}},
                              {"count", count},
                              {"colors", {ColorJson(first), ColorJson(second)}},
                              {"direction", horizontal ? "horizontal" : "vertical"},
                              {"fill", fill}}}});
}

// Runs from the top to the bottom when vertical, otherwise from left to right.
std::shared_ptr<const Texture> GeneratedTexture::Gradient(int width, int height, const Color& from,
                                                          const Color& to, bool vertical) {
    return FromDescription({{"gradient",
                             {{"size", {width, height}},
                              {"colors", {ColorJson(from), ColorJson(to)}},
                              {"direction", vertical ? "vertical" : "horizontal"}}}});
}

size_t GeneratedTexture::Count() {
    return Made().size();
}

// On failure out keeps its previous value. A path is only stored here, not opened, whereas a
// description is painted at once or taken from the cache.
bool Codec<TextureSource>::Read(const Json& v, TextureSource& out, ReadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
        out = TextureSource();
        return true;
    }
    if (v.is_string()) {
        out = TextureSource{v.get<std::string>(), nullptr};
        return true;
    }
    if (!v.is_object()) {
        ctx.Error("expected an image path or a generated texture such as {\"stripes\": {...}}, got " +
                  codec::Describe(v));
        return false;
    }
    auto texture = GeneratedTexture::FromContent(v, ctx);
    if (!texture) return false;
    out = TextureSource{"", std::move(texture)};
    return true;
}

Json Codec<TextureSource>::Write(const TextureSource& v, const WriteContext&) {
    // The recipe is stored as text, so it is parsed back into an object; written directly it would
    // be a string, which Read would take for a path. The texture's own path comes next, and the
    // stored path serves sources without either.
    if (v.texture && !v.texture->Recipe().empty()) return Json::parse(v.texture->Recipe());
    if (v.texture && !v.texture->Path().empty()) return v.texture->Path();
    return v.path;
}

}  // namespace engine

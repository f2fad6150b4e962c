#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/reflect/CodecFwd.h"

namespace engine {

class Texture;

// A region of a texture drawn by UI images, with an optional nine-slice border.
//
// Sprites are looked up by a key and live for the process:
//   "builtin:<shape>" or "builtin:<shape>@<pixels>": a plain shape generated in white (tinted
//       by the image colour) at that resolution, 64 pixels by default; see Shape for the names;
//   "textures/ui/panel.png": a PNG under the content folder (or an absolute path), whole;
//   "data/icons/coin": a SpriteAsset, whose texture is often generated (a game's icons are
//       drawn that way in its content, see GeneratedTexture).
// Content may also write an object for part of a PNG or a nine-slice border:
//   {"path": "textures/ui/atlas.png", "rect": [x, y, w, h], "border": [left, bottom, right, top]}
// with the rectangle in pixels from the image's top-left corner, or a generated texture in place:
//   {"texture": {"shapes": {...}}, "border": [...]}.
class Sprite {
public:
    // Generated plain shapes, for any interface.
    enum class Shape {
        Box = 0,         // "box": a plain white square
        RoundedBox = 1,  // "rounded_box": corners of a quarter of the size; nine-slice border
        Circle = 2,      // "circle"
        Ring = 3,        // "ring"
        Arrow = 8,       // "arrow": pointing right
        Check = 9,       // "check"
        Cross = 10,      // "cross"
        Plus = 11,       // "plus"
        Star = 12,       // "star"
        Triangle = 13,   // "triangle": pointing up
    };
    static constexpr int DEFAULT_RESOLUTION = 64;
    static constexpr float PIXELS_PER_UNIT = 100;

    // A region (x, y, w, h; pixels from the top-left) and a border (left, bottom, right, top).
    Sprite(std::shared_ptr<const Texture> texture, const glm::vec4& rect,
           const glm::vec4& border = glm::vec4(0));

    const std::string& Key() const { return key_; }
    const Texture* GetTexture() const { return texture_.get(); }
    const std::shared_ptr<const Texture>& SharedTexture() const { return texture_; }
    const glm::vec4& Rect() const { return rect_; }
    const glm::vec4& Border() const { return border_; }
    bool HasBorder() const { return border_ != glm::vec4(0); }
    // The region's size in pixels.
    glm::vec2 Size() const { return {rect_.z, rect_.w}; }
    // Texture coordinates of the region: u from the left, v from the top row down (as the
    // texture stores its rows): (u of the left edge, v of the top edge, u right, v bottom).
    glm::vec4 Uv() const;

    // The sprite for a key (see above), made on first use (unless `make` is false); null with
    // an error line when the key names no shape, image or sprite asset. Failures are
    // remembered, so the error is logged once.
    static const Sprite* Find(const std::string& key, bool make = true);
    // Adds a sprite under a key (replacing one of the same key).
    static const Sprite* Register(const std::string& key, std::unique_ptr<Sprite> sprite);
    // Part of an image with a border, as the object form in content.
    static const Sprite* FindRegion(const std::string& path, const glm::vec4& rect, const glm::vec4& border);
    static void ClearCache();

    // A generated shape, `pixels` wide and tall (clamped to 4..2048).
    static std::unique_ptr<Sprite> Generate(Shape shape, int pixels);
    static bool ShapeFromName(const std::string& name, Shape& out);
    // True for a key that names an image file (ends in .png, or is an absolute path).
    static bool IsImagePath(const std::string& key);
    static const char* ShapeName(Shape shape);

    // True when Key() is the JSON text of the object form ({"path", "rect", "border"}).
    bool KeyIsObjectForm() const { return keyIsObjectForm_; }

    // Adds a sprite under the JSON text of the object it was written as (its codec's use).
    static const Sprite* RegisterObjectForm(const std::string& jsonKey, std::unique_ptr<Sprite> sprite);

private:
    std::shared_ptr<const Texture> texture_;
    glm::vec4 rect_;
    glm::vec4 border_;
    std::string key_;
    bool keyIsObjectForm_ = false;
};

// Sprite fields in content: the key string, or the object form.
template <>
struct Codec<const Sprite*> {
    static bool Read(const Json& v, const Sprite*& out, ReadContext& ctx);
    static Json Write(const Sprite* v, const WriteContext&);
    static void Copy(const Sprite* from, const Sprite*& to, const CloneContext&) { to = from; }
};

}  // namespace engine

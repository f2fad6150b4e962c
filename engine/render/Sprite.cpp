/*
 * Makes sprites on first request and caches them by key, from built-in shapes, image paths, sprite
 * assets, regions of an image or textures described in JSON. Find chooses the source by the form
 * of the key, and shapes are drawn from signed distances into white pixels whose alpha is the
 * coverage. The codec reads strings through Find and objects through FindRegion or
 * RegisterObjectForm, and writes a sprite back as its key. The cache owns the sprites; callers
 * hold bare pointers that last until the entry is replaced or the cache cleared.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ShapeSdf.h"
#include "engine/render/SpriteAsset.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using V2 = glm::vec2;

struct SpriteCache {
    // Looked up by key, never iterated.
    std::map<std::string, std::unique_ptr<Sprite>> byKey;
};
// A null value in the map is a remembered failure, which differs from a key that is absent.
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

// Both name lookups walk this table, so a new shape needs an entry here as well as a case in
// Evaluate.
const std::pair<const char*, Sprite::Shape> SHAPE_NAMES[] = {
    {"box", Sprite::Shape::Box},       {"rounded_box", Sprite::Shape::RoundedBox},
    {"circle", Sprite::Shape::Circle}, {"ring", Sprite::Shape::Ring},
    {"arrow", Sprite::Shape::Arrow},   {"check", Sprite::Shape::Check},
    {"cross", Sprite::Shape::Cross},   {"plus", Sprite::Shape::Plus},
    {"star", Sprite::Shape::Star},     {"triangle", Sprite::Shape::Triangle},
};

// The signed distance of a shape's outline at a point of its square (x right, y up, -1..1).
float Evaluate(Sprite::Shape shape, V2 p) {
    constexpr float NONE = 1e9f;
    switch (shape) {
        case Sprite::Shape::Box:
            // Deep inside everywhere, so the box fills its image with no softened edge.
            return -NONE;
        case Sprite::Shape::RoundedBox:
            return sdf::Box(p, V2(0), V2(1), 0.5f);
        case Sprite::Shape::Circle:
            return sdf::Circle(p, V2(0), 1);
        case Sprite::Shape::Ring:
            // The band runs from radius 0.7 to 1: the distance is -0.15 at its middle, 0.85, and 0
            // at either rim.
            return std::fabs(glm::length(p) - 0.85f) - 0.15f;
        case Sprite::Shape::Arrow: {
            static const std::vector<V2> head = {{0.05f, 0.7f}, {0.95f, 0}, {0.05f, -0.7f}};
            // The smaller of two distances joins the shapes. The shaft spans x from -0.92 to 0.12
            // and the head starts at 0.05, so they overlap and leave no gap.
            return std::min(sdf::Box(p, V2(-0.4f, 0), V2(0.52f, 0.2f), 0.04f), sdf::Polygon(p, head));
        }
        case Sprite::Shape::Check:
            return std::min(sdf::Segment(p, V2(-0.72f, 0.02f), V2(-0.25f, -0.5f), 0.15f),
                            sdf::Segment(p, V2(-0.25f, -0.5f), V2(0.75f, 0.62f), 0.15f));
        case Sprite::Shape::Cross:
            return std::min(sdf::Segment(p, V2(-0.7f, -0.7f), V2(0.7f, 0.7f), 0.16f),
                            sdf::Segment(p, V2(-0.7f, 0.7f), V2(0.7f, -0.7f), 0.16f));
        case Sprite::Shape::Plus:
            return std::min(sdf::Box(p, V2(0), V2(0.85f, 0.18f), 0.04f),
                            sdf::Box(p, V2(0), V2(0.18f, 0.85f), 0.04f));
        case Sprite::Shape::Star: {
            static const std::vector<V2> star = sdf::StarPoints(5, 0.98f, 0.42f);
            // Lowers the star so it sits evenly in its square: the top tip comes to 0.90 and the
            // bottom tips to about -0.87.
            return sdf::Polygon(p - V2(0, -0.08f), star);
        }
        case Sprite::Shape::Triangle: {
            static const std::vector<V2> tri = {{-0.95f, -0.8f}, {0.95f, -0.8f}, {0, 0.85f}};
            return sdf::Polygon(p, tri);
        }
    }
    // A value outside the enum counts as far outside the shape, which gives a fully transparent
    // image.
    return NONE;
}

glm::vec4 WholeOf(const Texture& t) {
    return {0, 0, static_cast<float>(t.Width()), static_cast<float>(t.Height())};
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const Texture> texture, const glm::vec4& rect, const glm::vec4& border)
    : texture_(std::move(texture)), rect_(rect), border_(border) {}

// Turns the pixel rectangle into two corners as fractions of the texture: (50, 0, 100, 50) in a
// 200 by 100 texture gives (0.25, 0, 0.75, 0.5). A missing or empty texture gives the full range,
// which also avoids dividing by zero.
glm::vec4 Sprite::Uv() const {
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h};
}

bool Sprite::IsImagePath(const std::string& key) {
    // A leading slash makes the key a file path whatever its ending.
    if (!key.empty() && key[0] == '/') return true;
    if (key.size() < 4) return false;
    std::string ext = key.substr(key.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // step.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

// Names must match exactly, case included; out is left untouched when none does.
bool Sprite::ShapeFromName(const std::string& name, Shape& out) {
    for (const auto& [n, s] : SHAPE_NAMES)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

const char* Sprite::ShapeName(Shape shape) {
    for (const auto& [n, s] : SHAPE_NAMES)
        if (s == shape) return n;
    return "";
}

std::unique_ptr<Sprite> Sprite::Generate(Shape shape, int pixels) {
    // Bounds the work and memory: 2048 a side already takes 16 MiB, and a request for 1 pixel
    // gives 4.
    const int n = std::clamp(pixels, 4, 2048);
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
    const float px = 2.0f / static_cast<float>(n);  // one pixel in shape units
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            // Rows run from the top; the shape's y runs up. A pixel's inset keeps the
            // anti-aliased edge inside the image.
            V2 p((static_cast<float>(col) + 0.5f) * px - 1.0f, 1.0f - (static_cast<float>(row) + 0.5f) * px);
            // Scaling the point outward shrinks the shape. With n = 4, px is 0.5 and the first
            // column's centre goes from -0.75 to -1.125, just past the edge at -1.
            p *= 1.0f + px;
            // Dividing by px gives the distance in pixels: alpha is 0.5 on the outline, 1 from
            // half a pixel inside and 0 from half a pixel outside.
            const float alpha = std::clamp(0.5f - Evaluate(shape, p) / px, 0.0f, 1.0f);
            uint8_t* out =
                &rgba[(static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(col)) * 4];
            // White is written even where alpha is 0, so filtering across an edge does not mix in
            // a dark colour.
            out[0] = out[1] = out[2] = 255;
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto texture = std::make_shared<Texture>(n, n, std::move(rgba));
    glm::vec4 border(0);
    // The border covers the rounded corners: their radius of 0.5 in a square 2 wide is a quarter
    // of the image, 16 pixels of 64.
    if (shape == Shape::RoundedBox) border = glm::vec4(static_cast<float>(n) / 4.0f);
    const float fn = static_cast<float>(n);
    return std::make_unique<Sprite>(std::move(texture), glm::vec4(0, 0, fn, fn), border);
}

const Sprite* Sprite::Register(const std::string& key, std::unique_ptr<Sprite> sprite) {
    if (!sprite) return nullptr;
    sprite->key_ = key;
    auto& slot = Cache().byKey[key];
    // Replacing an entry frees the sprite it held, so pointers given out earlier for this key are
    // no longer valid.
    slot = std::move(sprite);
    return slot.get();
}

const Sprite* Sprite::Find(const std::string& key, bool make) {
    auto& cache = Cache().byKey;
    // A hit may be null: the key failed before, and it is not tried or reported again.
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (!make) return nullptr;

    std::unique_ptr<Sprite> made;
    static const std::string BUILTIN = "builtin:";
    if (key.rfind(BUILTIN, 0) == 0) {
        std::string name = key.substr(BUILTIN.size());
        int pixels = DEFAULT_RESOLUTION;
        // "builtin:star@64" gives the name "star" and 64 pixels; without '@' the default
        // resolution stands.
        if (size_t at = name.find('@'); at != std::string::npos) {
            const std::string size = name.substr(at + 1);
            name = name.substr(0, at);
            char* end = nullptr;
            const long v = std::strtol(size.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "64px" is refused, as are an
            // empty size, zero and negative numbers.
            if (size.empty() || *end != '\0' || v <= 0) {
                ReadContext::ReportProblem(
                    Log::Join("Sprite \"", key, "\": the size after '@' must be a whole number of pixels"));
                cache[key] = nullptr;
                return nullptr;
            }
            pixels = static_cast<int>(v);
        }
        Shape shape;
        if (!ShapeFromName(Trim(name), shape)) {
            ReadContext::ReportProblem(
                Log::Join("Sprite \"", key, "\": no built-in shape named \"", name, "\""));
            cache[key] = nullptr;
            return nullptr;
        }
        made = Generate(shape, pixels);
    } else if (IsImagePath(key)) {
        auto texture = Texture::Find(key);  // logs its own error
        if (texture) made = std::make_unique<Sprite>(texture, WholeOf(*texture));
    } else if (const auto* asset = Assets::Load<SpriteAsset>(key)) {
        // A texture the asset already holds goes before its path. A rectangle without a positive
        // width and height means the whole texture.
        auto texture = asset->texture.texture ? asset->texture.texture : Texture::Find(asset->texture.path);
        if (!texture)
            Log::Error("Sprite \"", key, "\": its texture cannot be read");
        else
            made = std::make_unique<Sprite>(
                texture, asset->rect.z > 0 && asset->rect.w > 0 ? asset->rect : WholeOf(*texture),
                asset->border);
    } else {
        Log::Error("Sprite \"", key, "\": no sprite asset there (an image path ends in .png)");
    }
    if (!made) {
        cache[key] = nullptr;
        return nullptr;
    }
    return Register(key, std::move(made));
}

const Sprite* Sprite::FindRegion(const std::string& path, const glm::vec4& rect, const glm::vec4& border) {
    Json source = {{"path", path},
                   {"rect", {rect.x, rect.y, rect.z, rect.w}},
                   {"border", {border.x, border.y, border.z, border.w}}};
    // The JSON text serves as the key, so equal path, rectangle and border share one sprite, and
    // Write can parse it back into an object.
    const std::string key = source.dump();
    auto& cache = Cache().byKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    // The path goes through Find, so a region can also be cut from a built-in shape or a sprite
    // asset. The rectangle is measured on the full texture, not inside that asset's own rectangle.
    const Sprite* whole = Find(path);
    if (!whole) {
        cache[key] = nullptr;
        return nullptr;
    }
    glm::vec4 r = rect;
    if (r.z <= 0 || r.w <= 0) r = whole->Rect();  // no rectangle given: the whole image
    return RegisterObjectForm(key, std::make_unique<Sprite>(whole->SharedTexture(), r, border));
}

const Sprite* Sprite::RegisterObjectForm(const std::string& jsonKey, std::unique_ptr<Sprite> sprite) {
    sprite->keyIsObjectForm_ = true;
    return Register(jsonKey, std::move(sprite));
}

// Frees the cached sprites, so pointers from earlier lookups must not be used afterwards.
// Remembered failures go too, and those keys are tried again.
void Sprite::ClearCache() {
    Cache().byKey.clear();
}

// Takes null, a string, or an object with "texture" or "path". "texture" is tested first, so an
// object with both is refused over its "path" member.
bool Codec<const Sprite*>::Read(const Json& v, const Sprite*& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (v.is_string()) {
        const std::string key = v.get<std::string>();
        if (key.rfind("builtin:", 0) != 0 && !Sprite::IsImagePath(key)) {
            // A sprite asset: a missing one is reported here, where it is named.
            Object* asset = ctx.LoadAsset(key, TypeRegistry::Find(typeid(SpriteAsset)));
            if (!asset) return false;
            if (!dynamic_cast<SpriteAsset*>(asset)) {
                ctx.Error("asset \"" + key + "\" is a " + codec::TypeNameOf(*asset) + ", not a SpriteAsset");
                return false;
            }
        }
        // Find reports why the first time; a sprite that failed before is reported here.
        const int before = ctx.ErrorCount();
        out = Sprite::Find(key);
        if (!out && ctx.ErrorCount() == before) ctx.Error("sprite \"" + key + "\" cannot be made");
        return out != nullptr;
    }
    if (v.is_object() && v.contains("texture")) {
        // A generated texture drawn whole (or a part of it), with an optional border.
        const std::string key = v.dump();
        // Find must not make anything here: it would take the JSON text for an asset name and
        // cache a failure under it.
        if (const Sprite* known = Sprite::Find(key, /*make=*/false)) {
            out = known;
            return true;
        }
        TextureSource source;
        glm::vec4 rect(0), border(0);
        for (auto it = v.begin(); it != v.end(); ++it) {
            PathScope scope(ctx, it.key());
            if (it.key() == "texture") {
                if (!Codec<TextureSource>::Read(it.value(), source, ctx)) return false;
            } else if (it.key() == "rect") {
                // Four floats are written starting at rect.x, which relies on the vector's
                // components lying in a row.
                if (!codec::ReadFloats(it.value(), &rect.x, 4, ctx, "[x, y, width, height]")) return false;
            } else if (it.key() == "border") {
                if (!codec::ReadFloats(it.value(), &border.x, 4, ctx, "[left, bottom, right, top]"))
                    return false;
            } else {
                ctx.Error("a sprite has no \"" + it.key() + "\" (it takes texture, rect, border)");
                return false;
            }
        }
        auto texture = source.texture ? source.texture : Texture::Find(source.path);
        if (!texture) {
            ctx.Error("the sprite's texture cannot be read");
            // No failure is cached under this key, so reading the same object again reports the
            // problem again.
            return false;
        }
        auto made =
            std::make_unique<Sprite>(texture, rect.z > 0 && rect.w > 0 ? rect : WholeOf(*texture), border);
        out = Sprite::RegisterObjectForm(key, std::move(made));
        return true;
    }
    if (v.is_object() && v.contains("path") && v["path"].is_string()) {
        // Zeros stand for what is left out: FindRegion takes a rectangle without size as the whole
        // image.
        float rect[4] = {0, 0, 0, 0}, border[4] = {0, 0, 0, 0};
        if (v.contains("rect")) {
            PathScope scope(ctx, "rect");
            if (!codec::ReadFloats(v["rect"], rect, 4, ctx, "[x, y, width, height]")) return false;
        }
        if (v.contains("border")) {
            PathScope scope(ctx, "border");
            if (!codec::ReadFloats(v["border"], border, 4, ctx, "[left, bottom, right, top]")) return false;
        }
        // A region that failed earlier comes back null without a message; comparing the counts
        // adds one then, and avoids a second when the lookup has just reported its own.
        const int before = ctx.ErrorCount();
        out = Sprite::FindRegion(v["path"].get<std::string>(), glm::vec4(rect[0], rect[1], rect[2], rect[3]),
                                 glm::vec4(border[0], border[1], border[2], border[3]));
        if (!out && ctx.ErrorCount() == before)
            ctx.Error("sprite image \"" + v["path"].get<std::string>() + "\" cannot be read");
        return out != nullptr;
    }
    ctx.Error(
        "expected a sprite (\"builtin:<shape>\", an image path, a sprite asset, {\"path\": ...} or "
        "{\"texture\": ...}), got " +
        codec::Describe(v));
    return false;
}

Json Codec<const Sprite*>::Write(const Sprite* v, const WriteContext&) {
    if (!v) return nullptr;
    // An object-form key is JSON text. Written as a plain string, it would be read back as the
    // name of a sprite asset.
    return v->KeyIsObjectForm() ? Json::parse(v->Key()) : Json(v->Key());
}

}  // namespace engine

#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using V2 = glm::vec2;

struct SpriteCache {
    // Looked up by key, never iterated.
    std::map<std::string, std::unique_ptr<Sprite>> byKey;
};
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

const std::pair<const char*, Sprite::Shape> SHAPE_NAMES[] = {
    {"box", Sprite::Shape::Box},       {"rounded_box", Sprite::Shape::RoundedBox},
    {"circle", Sprite::Shape::Circle}, {"ring", Sprite::Shape::Ring},
    {"coin", Sprite::Shape::Coin},     {"diamond", Sprite::Shape::Diamond},
    {"gear", Sprite::Shape::Gear},     {"lock", Sprite::Shape::Lock},
    {"arrow", Sprite::Shape::Arrow},   {"check", Sprite::Shape::Check},
    {"cross", Sprite::Shape::Cross},   {"plus", Sprite::Shape::Plus},
    {"star", Sprite::Shape::Star},     {"triangle", Sprite::Shape::Triangle},
};

// Signed distances in the shape's square, x right and y up in -1..1; negative inside.
float SdCircle(V2 p, V2 c, float r) {
    return glm::length(p - c) - r;
}
float SdBox(V2 p, V2 c, V2 half, float radius) {
    const V2 q = glm::abs(p - c) - half + V2(radius);
    return glm::length(glm::max(q, V2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float SdSegment(V2 p, V2 a, V2 b, float halfWidth) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}
float SdPolygon(V2 p, const std::vector<V2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// What a shape looks like at a point: coverage distance and the grey of its detail lines.
struct Sample {
    float outline;  // signed distance of the silhouette
    float detail;   // signed distance of darker detail inside it (large when none)
    float detailGrey = 0.72f;
};

std::vector<V2> StarPoints(int points, float outer, float inner) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return v;
}

Sample Evaluate(Sprite::Shape shape, V2 p) {
    constexpr float NONE = 1e9f;
    switch (shape) {
        case Sprite::Shape::Box:
            return {-NONE, NONE};
        case Sprite::Shape::RoundedBox:
            return {SdBox(p, V2(0), V2(1), 0.5f), NONE};
        case Sprite::Shape::Circle:
            return {SdCircle(p, V2(0), 1), NONE};
        case Sprite::Shape::Ring:
            return {std::fabs(glm::length(p) - 0.85f) - 0.15f, NONE};
        case Sprite::Shape::Coin: {
            const float rim = std::fabs(glm::length(p) - 0.72f) - 0.06f;
            const float mark = SdBox(p, V2(0), V2(0.11f, 0.36f), 0.08f);
            return {SdCircle(p, V2(0), 1), std::min(rim, mark)};
        }
        case Sprite::Shape::Diamond: {
            static const std::vector<V2> gem = {
                {-0.55f, 0.62f}, {0.55f, 0.62f}, {0.98f, 0.18f}, {0, -0.95f}, {-0.98f, 0.18f}};
            float facets = SdSegment(p, V2(-0.98f, 0.18f), V2(0.98f, 0.18f), 0.035f);
            facets = std::min(facets, SdSegment(p, V2(-0.3f, 0.18f), V2(0, -0.95f), 0.035f));
            facets = std::min(facets, SdSegment(p, V2(0.3f, 0.18f), V2(0, -0.95f), 0.035f));
            facets = std::min(facets, SdSegment(p, V2(-0.55f, 0.62f), V2(-0.3f, 0.18f), 0.035f));
            facets = std::min(facets, SdSegment(p, V2(0.55f, 0.62f), V2(0.3f, 0.18f), 0.035f));
            return {SdPolygon(p, gem), facets};
        }
        case Sprite::Shape::Gear: {
            constexpr int TEETH = 8;
            const float sector = 2 * 3.14159265f / TEETH;
            float a = std::atan2(p.y, p.x);
            a = a - sector * std::round(a / sector);
            const V2 q = V2(std::cos(a), std::sin(a)) * glm::length(p);
            const float body = SdCircle(p, V2(0), 0.68f);
            const float tooth = SdBox(q, V2(0.8f, 0), V2(0.2f, 0.16f), 0.05f);
            const float hole = -SdCircle(p, V2(0), 0.28f);
            return {std::max(std::min(body, tooth), hole), NONE};
        }
        case Sprite::Shape::Lock: {
            const float body = SdBox(p, V2(0, -0.35f), V2(0.72f, 0.58f), 0.14f);
            float shackle = std::fabs(SdCircle(p, V2(0, 0.3f), 0.42f)) - 0.11f;
            if (p.y < 0.3f)
                shackle = std::min(SdSegment(p, V2(-0.42f, 0.3f), V2(-0.42f, -0.1f), 0.11f),
                                   SdSegment(p, V2(0.42f, 0.3f), V2(0.42f, -0.1f), 0.11f));
            const float keyhole =
                std::min(SdCircle(p, V2(0, -0.25f), 0.13f), SdSegment(p, V2(0, -0.3f), V2(0, -0.6f), 0.06f));
            return {std::min(body, shackle), keyhole, 0.35f};
        }
        case Sprite::Shape::Arrow: {
            static const std::vector<V2> head = {{0.05f, 0.7f}, {0.95f, 0}, {0.05f, -0.7f}};
            return {std::min(SdBox(p, V2(-0.4f, 0), V2(0.52f, 0.2f), 0.04f), SdPolygon(p, head)), NONE};
        }
        case Sprite::Shape::Check:
            return {std::min(SdSegment(p, V2(-0.72f, 0.02f), V2(-0.25f, -0.5f), 0.15f),
                             SdSegment(p, V2(-0.25f, -0.5f), V2(0.75f, 0.62f), 0.15f)),
                    NONE};
        case Sprite::Shape::Cross:
            return {std::min(SdSegment(p, V2(-0.7f, -0.7f), V2(0.7f, 0.7f), 0.16f),
                             SdSegment(p, V2(-0.7f, 0.7f), V2(0.7f, -0.7f), 0.16f)),
                    NONE};
        case Sprite::Shape::Plus:
            return {
                std::min(SdBox(p, V2(0), V2(0.85f, 0.18f), 0.04f), SdBox(p, V2(0), V2(0.18f, 0.85f), 0.04f)),
                NONE};
        case Sprite::Shape::Star: {
            static const std::vector<V2> star = StarPoints(5, 0.98f, 0.42f);
            return {SdPolygon(p - V2(0, -0.08f), star), NONE};
        }
        case Sprite::Shape::Triangle: {
            static const std::vector<V2> tri = {{-0.95f, -0.8f}, {0.95f, -0.8f}, {0, 0.85f}};
            return {SdPolygon(p, tri), NONE};
        }
    }
    return {NONE, NONE};
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const Texture> texture, const glm::vec4& rect, const glm::vec4& border)
    : texture_(std::move(texture)), rect_(rect), border_(border) {}

glm::vec4 Sprite::Uv() const {
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h};
}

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
    const int n = std::clamp(pixels, 4, 2048);
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
    const float px = 2.0f / static_cast<float>(n);  // one pixel in shape units
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            // Rows run from the top; the shape's y runs up. A pixel's inset keeps the
            // anti-aliased edge inside the image.
            V2 p((static_cast<float>(col) + 0.5f) * px - 1.0f, 1.0f - (static_cast<float>(row) + 0.5f) * px);
            p *= 1.0f + px;
            const Sample s = Evaluate(shape, p);
            const float alpha = std::clamp(0.5f - s.outline / px, 0.0f, 1.0f);
            const float detail = std::clamp(0.5f - s.detail / px, 0.0f, 1.0f);
            const float grey = 1.0f + (s.detailGrey - 1.0f) * detail;
            uint8_t* out =
                &rgba[(static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(col)) * 4];
            const auto g = static_cast<uint8_t>(std::lround(grey * 255.0f));
            out[0] = out[1] = out[2] = g;
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    auto texture = std::make_shared<Texture>(n, n, std::move(rgba));
    glm::vec4 border(0);
    if (shape == Shape::RoundedBox) border = glm::vec4(static_cast<float>(n) / 4.0f);
    const float fn = static_cast<float>(n);
    return std::make_unique<Sprite>(std::move(texture), glm::vec4(0, 0, fn, fn), border);
}

const Sprite* Sprite::Register(const std::string& key, std::unique_ptr<Sprite> sprite) {
    if (!sprite) return nullptr;
    sprite->key_ = key;
    auto& slot = Cache().byKey[key];
    slot = std::move(sprite);
    return slot.get();
}

const Sprite* Sprite::Find(const std::string& key) {
    auto& cache = Cache().byKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();

    std::unique_ptr<Sprite> made;
    static const std::string BUILTIN = "builtin:";
    if (key.rfind(BUILTIN, 0) == 0) {
        std::string name = key.substr(BUILTIN.size());
        int pixels = DEFAULT_RESOLUTION;
        if (size_t at = name.find('@'); at != std::string::npos) {
            const std::string size = name.substr(at + 1);
            name = name.substr(0, at);
            char* end = nullptr;
            const long v = std::strtol(size.c_str(), &end, 10);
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
    } else {
        auto texture = Texture::Find(key);  // logs its own error
        if (texture) {
            const glm::vec4 whole(0, 0, static_cast<float>(texture->Width()),
                                  static_cast<float>(texture->Height()));
            made = std::make_unique<Sprite>(std::move(texture), whole);
        }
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
    const std::string key = source.dump();
    auto& cache = Cache().byKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    const Sprite* whole = Find(path);
    if (!whole) {
        cache[key] = nullptr;
        return nullptr;
    }
    glm::vec4 r = rect;
    if (r.z <= 0 || r.w <= 0) r = whole->Rect();  // no rectangle given: the whole image
    auto made = std::make_unique<Sprite>(whole->SharedTexture(), r, border);
    made->keyIsObjectForm_ = true;
    return Register(key, std::move(made));
}

void Sprite::ClearCache() {
    Cache().byKey.clear();
}

bool Codec<const Sprite*>::Read(const Json& v, const Sprite*& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (v.is_string()) {
        // Find reports why the first time; a sprite that failed before is reported here.
        const int before = ctx.ErrorCount();
        out = Sprite::Find(v.get<std::string>());
        if (!out && ctx.ErrorCount() == before)
            ctx.Error("sprite \"" + v.get<std::string>() + "\" cannot be made");
        return out != nullptr;
    }
    if (v.is_object() && v.contains("path") && v["path"].is_string()) {
        float rect[4] = {0, 0, 0, 0}, border[4] = {0, 0, 0, 0};
        if (v.contains("rect")) {
            PathScope scope(ctx, "rect");
            if (!codec::ReadFloats(v["rect"], rect, 4, ctx, "[x, y, width, height]")) return false;
        }
        if (v.contains("border")) {
            PathScope scope(ctx, "border");
            if (!codec::ReadFloats(v["border"], border, 4, ctx, "[left, bottom, right, top]")) return false;
        }
        const int before = ctx.ErrorCount();
        out = Sprite::FindRegion(v["path"].get<std::string>(), glm::vec4(rect[0], rect[1], rect[2], rect[3]),
                                 glm::vec4(border[0], border[1], border[2], border[3]));
        if (!out && ctx.ErrorCount() == before)
            ctx.Error("sprite image \"" + v["path"].get<std::string>() + "\" cannot be read");
        return out != nullptr;
    }
    ctx.Error("expected a sprite (\"builtin:<shape>\", an image path or {\"path\": ...}), got " +
              codec::Describe(v));
    return false;
}

Json Codec<const Sprite*>::Write(const Sprite* v, const WriteContext&) {
    if (!v) return nullptr;
    return v->KeyIsObjectForm() ? Json::parse(v->Key()) : Json(v->Key());
}

}  // namespace engine

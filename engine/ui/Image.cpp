/*
 * Turns an image's settings into textured triangles and tells layouts how large it wants to be.
 * PopulateMesh picks the vertex list for the sprite's texture, then takes one of three routes:
 * nine-slice, partial fill or a single quad. All of them work in fractions of the rectangle
 * measured from its bottom-left and let UvFrame turn these into texture coordinates. SliceBorder
 * feeds both the drawn corners and the preferred sizes, so the two agree.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Maps fractions of the rectangle to texture coordinates. Without a sprite, the fraction (0.25,
// 0.25) gives uv (0.25, 0.75), because v runs downwards.
struct UvFrame {
    Vec2 lo{0, 1};  // uv at the rectangle's bottom-left (v counts down from the top row)
    Vec2 hi{1, 0};  // uv at the top-right
    Vec2 At(Vec2 f) const { return lo + (hi - lo) * f; }
};

UvFrame FrameOf(const Sprite* sprite) {
    UvFrame f;
    if (sprite) {
        const glm::vec4 uv = sprite->Uv();  // left, top, right, bottom
        // The bottom-left corner pairs left with bottom, the top-right pairs right with top.
        f.lo = Vec2(uv.x, uv.w);
        f.hi = Vec2(uv.z, uv.y);
    }
    return f;
}

// A point on the edge of the unit square around the centre, in the direction of the angle.
Vec2 SquareEdge(float radians) {
    const Vec2 d(std::cos(radians), std::sin(radians));
    // Dividing by the larger component pushes the unit vector out to the square: 45 degrees
    // becomes (1, 1). That component is at least about 0.7, so it cannot be zero.
    return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

// Builds a fan of triangles from the centre to the square's edge. A quarter clockwise from the top
// has the edge points (0, 1), (1, 1) and (1, 0), which makes two triangles. Without the corner
// point a single triangle would cut the corner off.
void RadialFill(std::vector<UiVertex>& out, const UiRect& r, const UvFrame& uv, const Color& c, float amount,
                int origin, bool clockwise) {
    constexpr float PI = Mathf::PI;
    const float startAngle[] = {-PI / 2, 0, PI / 2, PI};  // bottom, right, top, left
    // An origin out of range takes the nearest valid side.
    const float start = startAngle[std::clamp(origin, 0, 3)];
    const float sweep = 2 * PI * amount * (clockwise ? -1.0f : 1.0f);
    auto vertex = [&](Vec2 n) {  // n in -1..1
        const Vec2 f = (n + Vec2(1)) * 0.5f;
        return UiVertex{r.Min() + r.Size() * f, uv.At(f), c};
    };
    // Points along the square's edge: the start, every corner the sweep passes, the end.
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<std::pair<float, Vec2>> corners;
    // The range is wider than needed, so it covers a full turn either way from each of the four
    // starts.
    for (int k = -8; k <= 8; ++k) {
        const float angle = PI / 4 + static_cast<float>(k) * PI / 2;
        const float t = (angle - start) * dir;
        // Here t is the angle travelled from the start. Corners that coincide with either end are
        // dropped, as they would add empty triangles; a fill of 0.125 ends exactly on one.
        if (t > 1e-5f && t < std::fabs(sweep) - 1e-5f) corners.emplace_back(t, SquareEdge(angle));
    }
    // A clockwise sweep meets the corners in falling angle order, the reverse of the loop's.
    std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Vec2> edge{SquareEdge(start)};
    for (const auto& [t, p] : corners) edge.push_back(p);
    edge.push_back(SquareEdge(start + sweep));
    const UiVertex centre = vertex(Vec2(0));
    for (size_t i = 0; i + 1 < edge.size(); ++i)
        out.insert(out.end(), {centre, vertex(edge[i]), vertex(edge[i + 1])});
}

}  // namespace

// Clamps to 0..1. The field is public and can be set directly, so PopulateMesh clamps again.
void Image::SetFillAmount(float amount) {
    fillAmount = Mathf::Clamp01(amount);
}

void Image::SetSpriteKey(const std::string& key) {
    sprite = key.empty() ? nullptr : Sprite::Find(key);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    if (RectTransform* rt = GetRectTransform()) {
        // Collapses the anchors onto anchorMin so that sizeDelta is the whole size, not an
        // addition to a stretched one.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = sprite->Size();
    }
}

glm::vec4 Image::SliceBorder() const {
    if (!sprite) return glm::vec4(0);
    // A multiplier of zero or less counts as 1, which avoids dividing by zero.
    const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
    return sprite->Border() / multiplier;
}

// A sliced image asks just for its left and right borders, since its middle can stretch. Borders
// of 64 pixels with a multiplier of 0.5 ask for 128 + 128 = 256.
float Image::PreferredWidth() const {
    if (!sprite) return 0;
    return type == Type::Sliced ? SliceBorder().x + SliceBorder().z : sprite->Size().x;
}

float Image::PreferredHeight() const {
    if (!sprite) return 0;
    return type == Type::Sliced ? SliceBorder().y + SliceBorder().w : sprite->Size().y;
}

void Image::PopulateMesh(UiMesh& mesh, const UiRect& rectIn, float, float alpha) const {
    std::vector<UiVertex>& out = mesh.For(sprite ? sprite->GetTexture() : nullptr);
    Color c = color;
    // Fades a copy, leaving the image's own colour as set.
    c.a *= alpha;
    const UvFrame uv = FrameOf(sprite);
    UiRect r = rectIn;

    // A sliced image without a border falls through to the plain quad at the end.
    if (type == Type::Sliced && sprite && sprite->HasBorder()) {
        // Border widths in local units, shrunk together when the rectangle is smaller than them.
        const glm::vec4 b = sprite->Border();  // left, bottom, right, top (pixels)
        const glm::vec4 local = SliceBorder();
        Vec2 lo(local.x, local.y), hi(local.z, local.w);
        const Vec2 sum = lo + hi;
        for (int a = 0; a < 2; ++a)
            if (sum[a] > r.Size()[a] && sum[a] > 0) {
                // Both borders of the axis shrink by the same factor and meet with no middle left:
                // 64 + 64 in a width of 100 gives 50 each.
                const float k = r.Size()[a] / sum[a];
                lo[a] *= k;
                hi[a] *= k;
            }
        const Vec2 spriteSize = sprite->Size();
        const float xs[4] = {r.x, r.x + lo.x, r.XMax() - hi.x, r.XMax()};
        const float ys[4] = {r.y, r.y + lo.y, r.YMax() - hi.y, r.YMax()};
        // Texture fractions use the unshrunk pixel border, so a shrunken corner still shows the
        // whole corner of the sprite.
        const float fx[4] = {0, b.x / spriteSize.x, 1 - b.z / spriteSize.x, 1};
        const float fy[4] = {0, b.y / spriteSize.y, 1 - b.w / spriteSize.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                // Skips cells without area, such as the middle column once the borders have been
                // shrunk to fit.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                AddUiQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uv.At({fx[i], fy[j]}),
                          uv.At({fx[i + 1], fy[j + 1]}), c);
            }
        return;
    }

    if (type == Type::Filled) {
        const float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // A full circle is the whole rectangle, so one quad does.
            if (amount >= 1) {
                AddUiQuad(out, r.Min(), r.Max(), uv.lo, uv.hi, c);
            } else {
                RadialFill(out, r, uv, c, amount, fillOrigin, fillClockwise);
            }
            return;
        }
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // The same fractions cut both the rectangle and the texture, so the sprite is uncovered,
        // not squeezed. Horizontal with origin 1 and amount 0.25 draws from 0.75 to 1. An origin
        // other than 1 fills from the left or bottom.
        Vec2 flo(0), fhi(1);
        if (fillOrigin == 1)
            flo[axis] = 1 - amount;
        else
            fhi[axis] = amount;
        AddUiQuad(out, r.Min() + r.Size() * flo, r.Min() + r.Size() * fhi, uv.At(flo), uv.At(fhi), c);
        return;
    }

    // The size checks keep the two divisions by sprite dimensions from dividing by zero.
    if (preserveAspect && sprite && sprite->Size().x > 0 && sprite->Size().y > 0) {
        const float spriteAspect = sprite->Size().x / sprite->Size().y;
        // A rectangle wider than the sprite's shape loses width, otherwise height. A square sprite
        // in 200 by 100 is drawn 100 wide, moved right by 50.
        if (r.width / std::max(r.height, 1e-6f) > spriteAspect) {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    AddUiQuad(out, r.Min(), r.Max(), uv.lo, uv.hi, c);
}

RUBBLE_TYPE(Image, "Image", engine::Graphic) {
    RUBBLE_ENUM(Image::FillMethod, "Image.FillMethod",
                {{"Horizontal", Image::FillMethod::Horizontal},
                 {"Vertical", Image::FillMethod::Vertical},
                 {"Radial360", Image::FillMethod::Radial360}});
    RUBBLE_ENUM(
        Image::Type, "Image.Type",
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    type.Field("sprite", &Image::sprite);
    // "type" names the class in content, so the image kind goes by "imageType".
    type.Field("imageType", &Image::type);
    type.Field("preserveAspect", &Image::preserveAspect);
    type.Field("fillCenter", &Image::fillCenter);
    type.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    type.Field("fillMethod", &Image::fillMethod);
    // Registered as a property so that values set through it pass the clamp.
    type.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
    type.Field("fillClockwise", &Image::fillClockwise);
    type.Field("fillOrigin", &Image::fillOrigin);
    type.Method("SetFillAmount", &Image::SetFillAmount);
    // The registered SetSprite takes a key, unlike the C++ method of that name, which takes a
    // pointer.
    type.Method("SetSprite", &Image::SetSpriteKey);
    type.Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine

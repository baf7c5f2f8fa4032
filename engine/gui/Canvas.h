#pragma once
// Drawing the engine's own GUI textures in code: shapes as signed distances in design units, filled with
// anti-aliased (or softened) edges into an RGBA canvas. Used once per texture, when its pixels are first
// read.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine::paint {

using Sdf = std::function<float(Vec2)>;  // signed distance in design units, negative inside

// A picture drawn with anti-aliased shapes. Shapes are given in design units, rendered at
// `pixelsPerUnit` for crisp edges when scaled down.
class Canvas {
  public:
    Canvas(int wDesign, int hDesign, float pixelsPerUnit)
        : k_(pixelsPerUnit),
          w_(static_cast<int>(wDesign * pixelsPerUnit)),
          h_(static_cast<int>(hDesign * pixelsPerUnit)),
          px_(static_cast<std::size_t>(w_) * h_, Vec4(1, 1, 1, 0)) {}

    // Every shape here is a distance bound that changes no faster than the distance moved (circles, boxes,
    // segments and their unions, intersections and outlines), so one value at the middle of a tile of
    // pixels tells whether the whole tile lies clear of the shape's edge, outside or inside: only tiles
    // the edge crosses are looked at pixel by pixel. The pixels come out the same as from a full pass.
    void fill(const Sdf& shape, const Vec4& c) {
        fillWith(
            shape, [&c](Vec2) { return c; }, 0);
    }
    // The same with a colour that varies over the picture (`colourAt` takes design units) and, when
    // `soft` > 0, an edge blurred over `soft` design units either side (shadows and glows).
    template <class ColourAt>
    void fillWith(const Sdf& shape, ColourAt colourAt, float soft) {
        constexpr int kTile = 8;
        constexpr float kSlack = 0.01f;  // design units, well above the shapes' rounding
        const float edge =
            soft > 0 ? soft : 0.5f / k_;  // cover is above 0 only where the distance is below this
        for (int ty = 0; ty < h_; ty += kTile)
            for (int tx = 0; tx < w_; tx += kTile) {
                const int x1 = std::min(tx + kTile, w_), y1 = std::min(ty + kTile, h_);
                // The tile's first and last pixel centres, and the reach from its middle to its corners.
                const Vec2 lo((tx + 0.5f) / k_, (ty + 0.5f) / k_);
                const Vec2 hi((x1 - 0.5f) / k_, (y1 - 0.5f) / k_);
                const float reach = glm::length(hi - lo) * 0.5f + kSlack;
                const float d = shape((lo + hi) * 0.5f);
                if (d - reach >= edge) continue;  // wholly outside
                const bool inside = d + reach <= -edge;
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        Vec4& px = px_[static_cast<std::size_t>(y) * w_ + x];
                        const Vec2 p((x + 0.5f) / k_, (y + 0.5f) / k_);
                        if (inside) {
                            over(px, colourAt(p), 1.0f);
                            continue;
                        }
                        float cover;
                        if (soft > 0) {
                            const float t = math::clamp01(0.5f - shape(p) / (2 * soft));
                            cover = t * t * (3 - 2 * t);
                        } else {
                            cover = math::clamp01(0.5f - shape(p) * k_);
                        }
                        if (cover > 0) over(px, colourAt(p), cover);
                    }
            }
    }
    // White (or `c`) shape with a soft dark rim, readable over sky, sea and sand.
    void icon(const Sdf& shape, const Vec4& c = Vec4(1)) {
        fill([shape](Vec2 p) { return shape(p) - 1.6f; }, Vec4(0, 0, 0, 0.55f));
        fill(shape, c);
    }
    template <class F>
    void perPixel(F f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                px_[static_cast<std::size_t>(y) * w_ + x] = f((x + 0.5f) / w_, (y + 0.5f) / h_);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> rgba(px_.size() * 4);
        for (std::size_t i = 0; i < px_.size(); ++i)
            for (int c = 0; c < 4; ++c)
                rgba[i * 4 + c] = static_cast<std::uint8_t>(math::clamp01(px_[i][c]) * 255.0f + 0.5f);
        return rgba;
    }
    std::shared_ptr<Texture> texture(const std::string& name) const {
        return std::make_shared<Texture>(name, w_, h_, bytes());
    }

  private:
    static void over(Vec4& dst, const Vec4& src, float cover) {
        const float a = src.a * cover;
        const float outA = a + dst.a * (1 - a);
        if (outA <= 0) return;
        const Vec3 rgb = (Vec3(src) * a + Vec3(dst) * dst.a * (1 - a)) / outA;
        dst = Vec4(rgb, outA);
    }
    float k_;
    int w_, h_;
    std::vector<Vec4> px_;
};

// Shapes.
inline Sdf circle(Vec2 c, float r) {
    return [=](Vec2 p) { return glm::length(p - c) - r; };
}
inline Sdf ring(Vec2 c, float r, float t) {
    return [=](Vec2 p) { return std::abs(glm::length(p - c) - r) - t * 0.5f; };
}
inline Sdf roundBox(Vec2 c, Vec2 half, float rad) {
    return [=](Vec2 p) {
        const Vec2 q = glm::abs(p - c) - half + Vec2(rad);
        return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - rad;
    };
}
inline Sdf outline(Sdf s, float t) {
    return [=](Vec2 p) { return std::abs(s(p)) - t * 0.5f; };
}
inline Sdf segment(Vec2 a, Vec2 b, float t) {
    return [=](Vec2 p) {
        const Vec2 pa = p - a, ba = b - a;
        const float h = math::clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
        return glm::length(pa - ba * h) - t * 0.5f;
    };
}
// Convex polygon, corners in either winding.
inline Sdf polygon(std::vector<Vec2> pts) {
    float area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area > 0 ? 1.0f : -1.0f;
    return [=](Vec2 p) {
        float d = -1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            const Vec2 e = glm::normalize(b - a);
            const Vec2 n = Vec2(e.y, -e.x) * sign;  // outward
            d = std::max(d, glm::dot(p - a, n));
        }
        return d;
    };
}
inline Sdf unite(std::vector<Sdf> v) {
    return [v](Vec2 p) {
        float d = 1e9f;
        for (auto& s : v) d = std::min(d, s(p));
        return d;
    };
}
inline Sdf intersect(Sdf a, Sdf b) {
    return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
// What lies in `a` and not in `b`.
inline Sdf subtract(Sdf a, Sdf b) {
    return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
inline Sdf halfPlaneRightOf(float x) {
    return [=](Vec2 p) { return x - p.x; };
}
inline Sdf halfPlaneAbove(float y) {
    return [=](Vec2 p) { return p.y - y; };
}

}  // namespace engine::paint

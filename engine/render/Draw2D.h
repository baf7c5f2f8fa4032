#pragma once
// 2D drawing for the GUI pass, in screen pixels with the origin at the top left.
// The GL renderer provides the real one; headless runs use the counting null backend, so GUI code runs
// (and can be tested) without a window.
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(const Vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class Draw2D {
  public:
    virtual ~Draw2D() = default;
    // A filled rectangle.
    virtual void rect(const Rect& r, const Vec4& colour) = 0;
    // A texture (or the part `uv` of it, in 0..1 with v down) stretched over `r`, tinted by `tint`.
    // `angleDegrees` turns it clockwise about its centre.
    virtual void image(const Texture& tex, const Rect& r, const Vec4& tint = Vec4(1),
                       const Rect& uv = {0, 0, 1, 1}, float angleDegrees = 0) = 0;
    // Clips later drawing to `r` until popClip().
    virtual void pushClip(const Rect& r) = 0;
    virtual void popClip() = 0;

    int drawCount() const { return count_; }
    void resetCount() { count_ = 0; }

    // The one in use (the null backend until the renderer installs its own).
    static Draw2D& current();
    static void setCurrent(Draw2D* d);

  protected:
    int count_ = 0;
};

// Draws nothing, counts calls.
class NullDraw2D : public Draw2D {
  public:
    void rect(const Rect&, const Vec4&) override { ++count_; }
    void image(const Texture&, const Rect&, const Vec4&, const Rect&, float) override { ++count_; }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

}  // namespace engine

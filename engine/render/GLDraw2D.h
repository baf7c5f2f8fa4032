#pragma once
// The GL Draw2D of the GUI pass: quads batched per texture and clip rectangle, in screen pixels with the
// origin at the top left. Needs a current GL context.
#include <vector>

#include "engine/render/Draw2D.h"

namespace engine {

class GLDraw2D : public Draw2D {
  public:
    GLDraw2D();
    ~GLDraw2D() override;
    bool init();
    void release();

    void begin(int width, int height);
    // Draws what is batched; leaves the GL state as the 3D pass expects it.
    void flush();
    int batchesDrawn() const { return batches_; }

    void rect(const Rect& r, const Vec4& colour) override;
    void image(const Texture& tex, const Rect& r, const Vec4& tint, const Rect& uv,
               float angleDegrees) override;
    void pushClip(const Rect& r) override;
    void popClip() override;

  private:
    struct V {
        float x, y, u, v, r, g, b, a;
    };
    void quad(unsigned texture, const Vec2 corners[4], const Rect& uv, const Vec4& colour);
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, currentTex_ = 0;
    int uScreen_ = -1, uTex_ = -1;
    int width_ = 1, height_ = 1, batches_ = 0;
    // The vertex buffer's size, and where this frame's next batch goes in it. Batches of a frame take
    // consecutive ranges of one buffer, which grows when a frame needs more and is never orphaned, so
    // drivers that keep orphaned storage until the window is shown (offscreen ones) stay flat in memory.
    std::size_t capacity_ = 0, cursor_ = 0;
    std::vector<V> verts_;
    std::vector<Rect> clips_;
};

}  // namespace engine

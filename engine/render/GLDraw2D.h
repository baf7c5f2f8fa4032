#pragma once
// The GL Draw2D of the GUI pass: quads batched per texture and clip rectangle, in screen pixels with the
// origin at the top left, drawn in the order given when the pass is flushed. Needs a current GL context.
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
    int batchesDrawn() const { return drawn_; }

    void rect(const Rect& r, const Vec4& colour) override;
    void image(const Texture& tex, const Rect& r, const Vec4& tint, const Rect& uv,
               float angleDegrees) override;
    void pushClip(const Rect& r) override;
    void popClip() override;

  private:
    struct V {
        float x, y, u, v, r, g, b, a;
    };
    // A run of the frame's vertices with one texture and one clip (a scissor box in GL's pixels).
    struct Batch {
        unsigned texture;
        std::size_t first, count;
        bool clipped;
        int sx, sy, sw, sh;
    };
    void quad(unsigned texture, const Vec2 corners[4], const Rect& uv, const Vec4& colour);
    void closeBatch();
    // A frame's vertices go into one of kBuffers buffers in turn. Each grows when a frame needs more
    // and is never orphaned, so drivers that keep orphaned storage until the window is shown (offscreen
    // ones) stay flat in memory.
    static constexpr int kBuffers = 3;
    unsigned program_ = 0, vao_[kBuffers] = {}, vbo_[kBuffers] = {}, currentTex_ = 0;
    int uScreen_ = -1, uTex_ = -1;
    int width_ = 1, height_ = 1, drawn_ = 0, next_ = 0;
    std::size_t capacity_[kBuffers] = {};
    std::vector<V> verts_;  // the frame's, batch after batch
    std::vector<Batch> batches_;
    std::size_t batchStart_ = 0;  // where the batch being filled begins in verts_
    bool batchTextured_ = false;  // whether it holds a textured quad (or only plain rectangles)
    std::vector<Rect> clips_;
};

}  // namespace engine

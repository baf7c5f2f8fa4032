#include "engine/render/GLDraw2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GL.h"
#include "engine/render/GLResources.h"

namespace engine {

namespace {
const char* kVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColour;
void main() {
    vUV = aUV;
    vColour = aColour;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFs = R"(
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 oColour;
void main() {
    // Plain rectangles (u below -1) are untextured, so they join whatever batch is being filled.
    oColour = (vUV.x < -1.0 ? vec4(1.0) : texture(uTex, vUV)) * vColour;
}
)";
}  // namespace

GLDraw2D::GLDraw2D() = default;
GLDraw2D::~GLDraw2D() = default;

bool GLDraw2D::init() {
    program_ = gl::buildProgram("draw2d", kVs, kFs);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uTex_ = glGetUniformLocation(program_, "uTex");
    glGenVertexArrays(kBuffers, vao_);
    glGenBuffers(kBuffers, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(V));
    for (int i = 0; i < kBuffers; ++i) {
        glBindVertexArray(vao_[i]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, r)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GLDraw2D::release() {
    if (vbo_[0]) glDeleteBuffers(kBuffers, vbo_);
    if (vao_[0]) glDeleteVertexArrays(kBuffers, vao_);
    for (int i = 0; i < kBuffers; ++i) {
        vbo_[i] = vao_[i] = 0;
        capacity_[i] = 0;
    }
    program_ = 0;  // freed with the other programs
}

void GLDraw2D::begin(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    verts_.clear();
    batches_.clear();
    clips_.clear();
    batchStart_ = 0;
    drawn_ = 0;
    count_ = 0;
    currentTex_ = 0;
    batchTextured_ = false;
}

// Ends the batch being filled (at a change of texture or clip): its vertices stay where they are.
void GLDraw2D::closeBatch() {
    if (verts_.size() == batchStart_) return;
    Batch b{currentTex_, batchStart_, verts_.size() - batchStart_, false, 0, 0, 0, 0};
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
        b.clipped = true;
        b.sw = std::max(0, static_cast<int>(std::ceil(c.x + c.w)) - x0);
        b.sh = std::max(0, static_cast<int>(std::ceil(c.y + c.h)) - y0);
        b.sx = x0;
        b.sy = height_ - (y0 + b.sh);
    }
    batches_.push_back(b);
    batchStart_ = verts_.size();
    batchTextured_ = false;
}

// The frame's quads go up in one upload and are drawn batch by batch: between two batches only the
// texture and the clip change. Each call to the driver costs a browser's command stream more than a
// desktop driver, and an upload into a buffer that draws of the same frame still read makes it wait.
void GLDraw2D::flush() {
    closeBatch();
    if (batches_.empty() || !program_) {
        verts_.clear();
        batches_.clear();
        batchStart_ = 0;
        return;
    }
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    // The buffers take turns, so this frame's upload need not wait for the draws of the frame before,
    // which a browser may still be working through.
    next_ = (next_ + 1) % kBuffers;
    glBindVertexArray(vao_[next_]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[next_]);
    std::size_t& capacity = capacity_[next_];
    if (verts_.size() > capacity) {
        capacity = std::max<std::size_t>({capacity * 2, verts_.size(), 6 * 256});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(V)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(V)), verts_.data());
    unsigned bound = 0;
    bool clipping = false;
    for (const Batch& b : batches_) {
        const unsigned tex = b.texture ? b.texture : gl::whiteTexture();
        if (tex != bound) glBindTexture(GL_TEXTURE_2D, bound = tex);
        if (b.clipped) {
            if (!clipping) glEnable(GL_SCISSOR_TEST);
            clipping = true;
            glScissor(b.sx, b.sy, b.sw, b.sh);
        } else if (clipping) {
            glDisable(GL_SCISSOR_TEST);
            clipping = false;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    drawn_ += static_cast<int>(batches_.size());
    verts_.clear();
    batches_.clear();
    batchStart_ = 0;
    // Leave the state as found by the 3D pass.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    if (clipping) glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GLDraw2D::quad(unsigned texture, const Vec2 c[4], const Rect& uv, const Vec4& col) {
    // Texture 0: a plain rectangle, drawn with any texture. A batch of those alone takes the next one.
    if (texture && texture != currentTex_) {
        if (batchTextured_) closeBatch();
        currentTex_ = texture;
    }
    batchTextured_ = batchTextured_ || texture != 0;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    const V a{c[0].x, c[0].y, u0, v0, col.r, col.g, col.b, col.a};
    const V b{c[1].x, c[1].y, u1, v0, col.r, col.g, col.b, col.a};
    const V d{c[2].x, c[2].y, u1, v1, col.r, col.g, col.b, col.a};
    const V e{c[3].x, c[3].y, u0, v1, col.r, col.g, col.b, col.a};
    verts_.insert(verts_.end(), {a, b, d, a, d, e});
}

void GLDraw2D::rect(const Rect& r, const Vec4& colour) {
    ++count_;
    const Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    quad(0, c, Rect{-2, -2, 0, 0}, colour);
}

void GLDraw2D::image(const Texture& tex, const Rect& r, const Vec4& tint, const Rect& uv,
                     float angleDegrees) {
    ++count_;
    Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    if (angleDegrees != 0) {
        // Clockwise on screen: y grows downwards, so a positive angle in these axes turns clockwise.
        const Vec2 o = r.center();
        const float a = angleDegrees * math::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        for (Vec2& p : c) {
            const Vec2 d = p - o;
            p = o + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
        }
    }
    const unsigned id = gl::textureId(tex);
    quad(id ? id : gl::whiteTexture(), c, uv, tint);
}

void GLDraw2D::pushClip(const Rect& r) {
    closeBatch();
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        const float x0 = std::max(p.x, c.x), y0 = std::max(p.y, c.y);
        const float x1 = std::min(p.x + p.w, c.x + c.w), y1 = std::min(p.y + p.h, c.y + c.h);
        c = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
}

void GLDraw2D::popClip() {
    closeBatch();
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace engine

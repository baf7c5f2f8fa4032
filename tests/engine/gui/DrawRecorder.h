/*
 * Turns drawing calls into plain DrawCall values in the order they arrive, which a test reads from
 * calls or picks out by texture name with of(). Clipping and the last argument of image() leave no
 * trace.
 */
#pragma once
// A Draw2D that keeps every call, installed for the life of a test.
#include <string>
#include <vector>

#include "engine/render/Draw2D.h"

namespace testing_gui {

struct DrawCall {
    bool textured = false;
    std::string texture;
    engine::Rect rect;
    engine::Rect uv;
    engine::Vec4 colour{1};
};

class DrawRecorder : public engine::Draw2D {
  public:
    DrawRecorder() { engine::Draw2D::setCurrent(this); }
    // Leaves no current Draw2D instead of the earlier one, so the lives of two recorders must not
    // overlap.
    ~DrawRecorder() override { engine::Draw2D::setCurrent(nullptr); }

    void rect(const engine::Rect& r, const engine::Vec4& c) override {
        ++count_;
        // Plain rectangles carry an empty texture name, so of("") finds them.
        calls.push_back({false, "", r, {0, 0, 1, 1}, c});
    }
    void image(const engine::Texture& t, const engine::Rect& r, const engine::Vec4& c, const engine::Rect& uv,
               float) override {
        ++count_;
        calls.push_back({true, t.name(), r, uv, c});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

    std::vector<DrawCall> calls;
    void clear() { calls.clear(); }
    std::vector<DrawCall> of(const std::string& texture) const {
        std::vector<DrawCall> out;
        for (auto& c : calls)
            if (c.texture == texture) out.push_back(c);
        return out;
    }
};

}  // namespace testing_gui

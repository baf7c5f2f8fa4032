/*
 * Reads and writes a Rect as an array of four numbers, leaving the numbers themselves to the Vec4
 * codec.
 */
#pragma once
// Rectangles in scene files: [x, y, width, height].
#include "engine/core/FieldCodec.h"
#include "engine/render/Draw2D.h"

namespace engine {

template <>
struct FieldCodec<Rect> {
    static void read(Rect& out, const nlohmann::json& j, FieldContext& ctx) {
        // Starts from the current values; an array of the wrong shape returns early and leaves out
        // unchanged.
        Vec4 v(out.x, out.y, out.w, out.h);
        if (!j.is_array() || j.size() != 4) {
            ctx.error("expected [x, y, width, height]");
            return;
        }
        FieldCodec<Vec4>::read(v, j, ctx);
        out = Rect{v.x, v.y, v.z, v.w};
    }
    static nlohmann::json write(const Rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }
};

}  // namespace engine

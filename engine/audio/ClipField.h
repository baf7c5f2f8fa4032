#pragma once
// Audio clips in scene files: written as the clip's name ("gun"), found in the shared clip library.
// An unknown name is a load error; null leaves the field empty. Include in the source of any
// component that has a clip field (ClipPtr, or a list of them).
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<ClipPtr> {
    static void read(ClipPtr& out, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.error("expected the name of an audio clip, found " + detail::typeNameOf(j));
            return;
        }
        const std::string name = j.get<std::string>();
        ClipPtr clip = ClipLibrary::shared().find(name);
        if (!clip) {
            ctx.error("unknown audio clip \"" + name + "\"");
            return;
        }
        out = std::move(clip);
    }
    static nlohmann::json write(const ClipPtr& v) { return v ? nlohmann::json(v->name()) : nlohmann::json(); }
};

}  // namespace engine

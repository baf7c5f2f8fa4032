/*
 * Turns a JSON path into a live Ref and back: bind leaves the lookup to the loader, whose callback
 * fills the slot later, and write stores the path of the target's object.
 */
#pragma once
// Include in a component's source to describe its fields: the codecs, and references resolved by path.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
void FieldCodec<Ref<T>>::bind(Ref<T>* slot, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
        slot->reset();
        return;
    }
    if (!j.is_string()) {
        ctx.error("expected the path of an object");
        return;
    }
    const std::string path = j.get<std::string>();
    if constexpr (std::is_same_v<T, SceneObject>) {
        ctx.resolveObject(path, [slot](SceneObject& o) { *slot = Ref<SceneObject>(&o); });
    } else {
        static_assert(std::is_base_of_v<Component, T>, "Ref fields point at scene objects or components");
        FieldContext* c = &ctx;
        // This callback can run after bind has returned, so it holds its own copy of path; the
        // slot and the context are kept by address and must outlive the wait.
        ctx.resolveObject(path, [slot, c, path](SceneObject& o) {
            T* comp = o.getComponent<T>();
            if (!comp)
                c->error("object \"" + path + "\" has no " + T::staticType().name());
            else
                *slot = Ref<T>(comp);
        });
    }
}

template <class T>
nlohmann::json FieldCodec<Ref<T>>::write(const Ref<T>& v) {
    // A Ref whose target has been removed also reads as missing and is written as null.
    if (!v) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
        return v->path();
    else
        return v->object().path();
}

}  // namespace engine

#pragma once
// The argument of a named message or of a routine started by name.
#include <string>
#include <variant>

#include "engine/math/Math.h"

namespace engine {

class SceneObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, SceneObject*>;

// Converts a message argument to the type a handler takes; false when it cannot.
template <class A>
bool valueAs(const Value& v, A& out) {
    using D = std::decay_t<A>;
    if (auto p = std::get_if<D>(&v)) {
        out = *p;
        return true;
    }
    if constexpr (std::is_same_v<D, float>) {
        if (auto i = std::get_if<int>(&v)) {
            out = static_cast<float>(*i);
            return true;
        }
    }
    if constexpr (std::is_same_v<D, int>) {
        if (auto f = std::get_if<float>(&v)) {
            out = static_cast<int>(*f);
            return true;
        }
    }
    return false;
}

}  // namespace engine

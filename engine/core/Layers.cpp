/*
 * Keeps one process-wide table of 32 layer names, where an empty string marks a free number and a
 * number once given to a name is not released.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& table() {
    static std::array<std::string, Layers::kCount> t = [] {
        std::array<std::string, Layers::kCount> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "Player";
        return a;
    }();
    return t;
}
}  // namespace

int Layers::find(const std::string& name) {
    auto& t = table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

int Layers::index(const std::string& name) {
    if (int i = find(name); i >= 0) return i;
    auto& t = table();
    // The search for a free number starts at 8, so 3, 6 and 7 are not handed out; with "Player" at
    // 8, the first new name gets 9.
    for (int i = 8; i < kCount; ++i) {
        if (t[i].empty()) {
            t[i] = name;
            return i;
        }
    }
    return -1;
}

std::string Layers::name(int layer) {
    return layer >= 0 && layer < kCount ? table()[layer] : std::string();
}

std::uint32_t Layers::mask(std::initializer_list<const char*> names) {
    std::uint32_t m = 0;
    // An unknown name adds no bit and is not registered. "Water" and "UI" give 1 << 4 | 1 << 5 =
    // 48.
    for (const char* n : names)
        if (int i = find(n); i >= 0) m |= 1u << i;
    return m;
}

}  // namespace engine

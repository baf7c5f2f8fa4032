#pragma once
// Physics layers by name. The built-in ones keep fixed numbers; others get the next free number.
#include <cstdint>
#include <string>

namespace engine {

class Layers {
  public:
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kCount = 32;
    // Number of a layer name, assigning one for a new name; -1 when all 32 are taken.
    static int index(const std::string& name);
    // Number of a known layer name, or -1.
    static int find(const std::string& name);
    static std::string name(int layer);
    // Mask of the named layers.
    static std::uint32_t mask(std::initializer_list<const char*> names);
    // What ray casts hit when no mask is given: everything but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
    static constexpr std::uint32_t kAll = 0xffffffffu;
};

}  // namespace engine

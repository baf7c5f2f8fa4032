#pragma once
// Clips by name. The shared library holds the synthesised game sounds: "rotor", "gun", "rocket",
// "missile_launch", "explosion", "hit", "click" and "music".
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipLibrary {
  public:
    ClipLibrary() = default;

    // The process-wide library; the built-in clips are synthesised on the first call.
    static ClipLibrary& shared();

    // Synthesises the built-in clips (replacing clips of the same names).
    void addBuiltIns();
    // Adds or replaces a clip under its name.
    void add(ClipPtr clip);
    // The clip of that name, or null.
    ClipPtr find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // Names in the order they were first added.
    const std::vector<std::string>& names() const { return order_; }

  private:
    std::unordered_map<std::string, ClipPtr> clips_;
    std::vector<std::string> order_;
};

}  // namespace engine

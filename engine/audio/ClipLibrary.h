#pragma once
// Clips by name. The shared library holds the synthesised game sounds: "rotor", "gun", "rocket",
// "missile_launch", "explosion", "hit", "click" and "music". A built-in clip's length is known at once
// and its samples are synthesised the first time they are read (when a live device first plays it), so
// a run without sound never makes them; synthesizeAll() makes them all at once.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipLibrary {
  public:
    using Generator = std::function<std::vector<float>()>;

    ClipLibrary() = default;

    // The process-wide library, with the built-in clips registered.
    static ClipLibrary& shared();

    // Registers the built-in clips (made on first use).
    void addBuiltIns();
    // Adds or replaces a clip under its name.
    void add(ClipPtr clip);
    // Adds or replaces a clip made by `generate` (mono float at 44.1 kHz) when first asked for.
    void addGenerated(const std::string& name, Generator generate);
    // The same when the number of samples it makes is known: the clip is found at once, and its samples
    // made when first read.
    void addGenerated(const std::string& name, Generator generate, std::size_t sampleCount);
    // Makes every clip not made yet.
    void synthesizeAll();

    // The clip of that name (made now if need be), or null.
    ClipPtr find(std::string_view name);
    bool contains(std::string_view name) const;
    // Names in the order they were first added.
    const std::vector<std::string>& names() const { return order_; }

  private:
    struct Entry {
        ClipPtr clip;
        Generator generate;
        std::size_t samples = 0;  // known in advance (0: not known, made when found)
    };
    void remember(const std::string& name);

    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> order_;
};

}  // namespace engine

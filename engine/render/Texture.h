#pragma once
// An image the GUI and the renderer draw: RGBA8, or one coverage byte per pixel (white with that alpha,
// as text is drawn; a quarter of the memory here and in the GL driver). Pixels stay on the CPU side; the
// GL renderer uploads them on first use (and again after `touch()`), so textures work the same in
// headless runs. A texture may also be given its size and a painter: the pixels are painted the first
// time they are read, so a run that never shows it (a headless one) never paints it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class PixelFormat { Rgba8, Alpha8 };

class Texture {
  public:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels,
            PixelFormat format = PixelFormat::Rgba8);
    using Painter = std::function<std::vector<std::uint8_t>()>;
    Texture(std::string name, int width, int height, Painter paint, PixelFormat format = PixelFormat::Rgba8);
    static std::shared_ptr<Texture> solid(const std::string& name, const Vec4& colour, int w = 4, int h = 4);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == PixelFormat::Alpha8 ? 1 : 4; }
    const std::vector<std::uint8_t>& pixels() const {
        if (paint_) paintNow();
        return rgba_;
    }
    std::vector<std::uint8_t>& pixels() {
        if (paint_) paintNow();
        return rgba_;
    }
    // Whether the pixels are there (always, unless the texture was given a painter that has not run).
    bool painted() const { return !paint_; }
    // Marks the pixels changed so the renderer uploads them again.
    void touch() { ++version_; }
    std::uint64_t version() const { return version_; }
    bool filterNearest = false;
    // Drawn with mipmaps: for ground patterns that repeat into the distance (no shimmer, no bands).
    bool mipmaps = false;
    // Look-ups past the edge read the edge texel instead of wrapping round: for a map of the ground.
    bool clampToEdge = false;
    // A frame drawn nine-slice by the widgets: the outer `sliceUv` of the texture on each side (0: none)
    // holds the corners and edges, drawn `slicePixels` reference pixels wide whatever the image's size, so
    // rounded corners stay round and sharp; only the middle stretches.
    float sliceUv = 0;
    float slicePixels = 0;

    // Renderer-side handle (0 until uploaded); only the renderer touches these.
    unsigned glId = 0;
    std::uint64_t glVersion = 0;

  private:
    std::string name_;
    int width_, height_;
    PixelFormat format_;
    mutable std::vector<std::uint8_t> rgba_;
    mutable Painter paint_;
    std::uint64_t version_ = 1;
    void paintNow() const;
};

// Textures by name ("crosshair", "healthbar_bg", ...), made in code at start-up.
class TextureLibrary {
  public:
    static TextureLibrary& instance();
    void add(std::shared_ptr<Texture> t) { textures_[t->name()] = std::move(t); }
    std::shared_ptr<Texture> find(const std::string& name) const {
        auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : it->second;
    }
    bool has(const std::string& name) const { return textures_.count(name) > 0; }
    const std::unordered_map<std::string, std::shared_ptr<Texture>>& all() const { return textures_; }

  private:
    // Hashed: the GUI looks its textures up by name every frame.
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine

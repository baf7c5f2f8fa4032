/*
 * Holds image pixels that are either given outright or painted on first read, and keeps the
 * process-wide texture library and current 2D drawing target. With no target set, drawing goes to
 * a null one, so callers get a valid reference.
 */
#include "engine/render/Texture.h"
#include "engine/render/Draw2D.h"

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels,
                 PixelFormat format)
    : name_(std::move(name)), width_(width), height_(height), format_(format), rgba_(std::move(pixels)) {
    // Pads with zeros or cuts so that the buffer matches the stated size and format.
    rgba_.resize(static_cast<std::size_t>(width_) * height_ * bytesPerPixel());
}

Texture::Texture(std::string name, int width, int height, Painter paint, PixelFormat format)
    : name_(std::move(name)), width_(width), height_(height), format_(format), paint_(std::move(paint)) {}

void Texture::paintNow() const {
    // The painter is taken out and cleared before it runs: a moved-from function has no certain
    // state, and `paint_` being empty is what marks the texture as painted.
    Painter paint = std::move(paint_);
    paint_ = nullptr;
    rgba_ = paint();
    rgba_.resize(static_cast<std::size_t>(width_) * height_ * bytesPerPixel());
}

std::shared_ptr<Texture> Texture::solid(const std::string& name, const Vec4& c, int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        for (int k = 0; k < 4; ++k)
            px[i + k] = static_cast<std::uint8_t>(math::clamp01(c[k]) * 255.0f + 0.5f);
    }
    return std::make_shared<Texture>(name, w, h, std::move(px));
}

TextureLibrary& TextureLibrary::instance() {
    static TextureLibrary lib;
    return lib;
}

namespace {
NullDraw2D& nullDraw() {
    static NullDraw2D d;
    return d;
}
Draw2D*& currentDraw() {
    static Draw2D* d = nullptr;
    return d;
}
}  // namespace

Draw2D& Draw2D::current() {
    return currentDraw() ? *currentDraw() : nullDraw();
}
void Draw2D::setCurrent(Draw2D* d) {
    currentDraw() = d;
}

}  // namespace engine

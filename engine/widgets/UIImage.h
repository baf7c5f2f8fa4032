#pragma once
// A widget showing a texture (`sprite`, by name in the TextureLibrary; empty: a plain colour), tinted by
// `colour`. `fillAmount` (0..1) shows that part of it, cut from the side `fillDirection` starts at.
// A `frame` (a nine-slice sprite such as "card_frame") is laid over the whole rectangle, with the
// picture drawn `frameInset` reference pixels in from each side so its square corners sit under it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/widgets/UIWidget.h"

namespace engine {

class UIButton;

class Texture;

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UIImage : public UIWidget {
    ENGINE_COMPONENT(UIImage)
  public:
    std::string sprite;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::LeftToRight;
    std::string frame;     // empty: none
    float frameInset = 0;  // reference pixels

    void setSprite(const std::string& name) { sprite = name; }
    // The part of `full` (a screen rectangle) and of the texture (uv, v down) that the fill shows.
    Rect fillRect(const Rect& full) const;
    Rect fillUv() const;

    // Textures that carry a nine-slice frame (Texture::sliceUv) are drawn sliced when the image is full.
    void draw(Draw2D& d, const Rect& r, float uiScale) override;

  private:
    // A button on the same object (looked up again only after the widget epoch moved).
    UIButton* button() const;
    mutable UIButton* button_ = nullptr;
    mutable std::uint64_t buttonEpoch_ = ~std::uint64_t(0);
    // The texture of that name; an unknown one is logged once per name with `problem`.
    std::shared_ptr<Texture> texture(const std::string& name, const char* problem) const;
    void drawPicture(Draw2D& d, const std::string& name, const Rect& r, const Vec4& tint, float uiScale);
    void drawFrame(Draw2D& d, const Rect& r, float alpha, float uiScale) const;
};

}  // namespace engine

#pragma once
// A widget showing a texture (`sprite`, by name in the TextureLibrary; empty: a plain colour), tinted by
// `colour`. `fillAmount` (0..1) shows that part of it, cut from the side `fillDirection` starts at.
#include <string>

#include "engine/widgets/UIWidget.h"

namespace engine {

enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UIImage : public UIWidget {
    ENGINE_COMPONENT(UIImage)
  public:
    std::string sprite;
    float fillAmount = 1;
    FillDirection fillDirection = FillDirection::LeftToRight;

    void setSprite(const std::string& name) { sprite = name; }
    // The part of `full` (a screen rectangle) and of the texture (uv, v down) that the fill shows.
    Rect fillRect(const Rect& full) const;
    Rect fillUv() const;

    void draw(Draw2D& d, const Rect& r, float uiScale) override;
};

}  // namespace engine

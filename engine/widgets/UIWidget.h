#pragma once
// Base of the widgets under a UIRoot. A widget sits at its object's position relative to the root (in
// reference pixels, from the parent's centre, y up); `pivot` says which point of its rectangle that is
// ((0.5, 0.5) the centre, (0, 0) the bottom left). Higher `depth` draws later and is hit first; equal
// depths go by scene order. Widgets show while their object is active and they are enabled.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {

class UIRoot;
class UIPanel;
class UIButton;

class UIWidget : public Component {
    ENGINE_COMPONENT(UIWidget)
  public:
    UIWidget() { countAsWidget(); }

    Vec2 size{100, 100};  // reference pixels
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    Vec4 colour{1, 1, 1, 1};
    float alpha = 1;
    bool raycastTarget = true;  // takes pointer hits (and so blocks what lies below)

    // The nearest root on this object or above it; null outside any widget tree.
    UIRoot* root() const;
    // The pivot's place relative to the root's centre, in reference pixels.
    Vec2 referencePosition() const;
    // Size in reference pixels, with the objects' scales.
    Vec2 referenceSize() const;
    // The rectangle on screen (GUI-pass pixels, origin top left); none outside a widget tree.
    std::optional<Rect> screenRect() const;
    // Alpha with that of the panels it sits in.
    float finalAlpha() const;

    // Draws into `r` (its screen rectangle); `uiScale` is the root's screen pixels per reference pixel.
    virtual void draw(Draw2D& d, const Rect& r, float uiScale);

  protected:
    // The root found by the last lookup, good while the widget epoch stands (SceneObject::widgetEpoch).
    mutable UIRoot* root_ = nullptr;
    mutable std::uint64_t rootEpoch_ = ~std::uint64_t(0);
    // The panels on this object and above it up to the root, found again when the widget epoch moves.
    mutable std::vector<const UIPanel*> panels_;
    mutable std::uint64_t panelsEpoch_ = ~std::uint64_t(0);
    // The button a press on this widget reaches (see WidgetSystem::buttonAt), kept like the root.
    friend class WidgetSystem;
    mutable UIButton* pressButton_ = nullptr;
    mutable std::uint64_t pressEpoch_ = ~std::uint64_t(0);
    // The size the layout uses (buttons may take theirs from a neighbour).
    virtual Vec2 layoutSize() const { return size; }
};

}  // namespace engine

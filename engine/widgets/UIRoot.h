#pragma once
// The top of a widget tree. Widgets below it are laid out in reference pixels (1280 x 720 by default,
// y up, origin at the screen's centre) and scaled to the screen by its height, keeping their aspect.
// In the GUI pass it routes the pointer to the topmost widget, then draws its widgets.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class UIButton;
class UIWidget;

class UIRoot : public Component {
    ENGINE_COMPONENT(UIRoot)
  public:
    int referenceWidth = 1280;
    int referenceHeight = 720;

    // Screen pixels per reference pixel.
    float scale() const;
    // Reference point (from the centre, y up) to a GUI-pass point (pixels from the top left), and back.
    Vec2 toScreen(const Vec2& reference) const;
    Vec2 toReference(const Vec2& guiPoint) const;

    UIRoot() { countAsWidget(); }
    void onGUI() override;

  private:
    friend class WidgetSystem;
    Ref<UIButton> pressed_;  // the button the pointer went down on, until it comes up
    // Widgets and buttons of this root (not of roots nested in it) in scene order, good until the widget
    // epoch moves (see SceneObject::widgetEpoch); and the draw order, with the depths it was sorted by.
    std::uint64_t treeEpoch_ = ~std::uint64_t(0);
    std::uint64_t orderEpoch_ = ~std::uint64_t(0);
    std::vector<UIWidget*> widgets_;
    std::vector<UIButton*> buttons_;
    std::vector<UIWidget*> order_;
    std::vector<int> orderDepths_;
};

}  // namespace engine

#pragma once
// A widget that sends the named message `handler` to the object `target` when clicked (pointer pressed
// and released over it) or when press() is called: to the component of class `targetComponent` on it
// when that is set, otherwise to every component of the target that answers the name. A handler nobody
// answers is a logged error. An image on the same object takes the button's hover and pressed looks. A button
// whose size is left at zero takes the size of the other widget on its object.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/widgets/UIWidget.h"

namespace engine {

enum class ButtonState { Normal, Hover, Pressed };

class UIButton : public UIWidget {
    ENGINE_COMPONENT(UIButton)
  public:
    UIButton() { size = Vec2(0, 0); }

    Ref<SceneObject> target;
    std::string handler;
    std::string targetComponent;  // class name; empty: any component of the target
    Ref<SceneObject> argument;    // passed with the message when set
    Vec4 normalColour{1, 1, 1, 1};
    Vec4 hoverColour{1.12f, 1.12f, 1.12f, 1};
    Vec4 pressedColour{0.7f, 0.7f, 0.7f, 1};
    std::string hoverSprite;  // empty: keep the image's own
    std::string pressedSprite;

    // Sends the handler to the target now. False when nothing answered (or there was nothing to send to).
    bool press();
    int clickCount() const { return clicks_; }

    ButtonState state() const { return state_; }
    const Vec4& currentColour() const;
    const std::string& currentSprite() const;

  protected:
    Vec2 layoutSize() const override;

  private:
    friend class WidgetSystem;
    ButtonState state_ = ButtonState::Normal;
    int clicks_ = 0;
    // The widget on the same object that gives the button its size when it has none of its own (looked
    // up again only after the widget epoch moved).
    mutable UIWidget* sizeFrom_ = nullptr;
    mutable std::uint64_t sizeFromEpoch_ = ~std::uint64_t(0);
};

}  // namespace engine

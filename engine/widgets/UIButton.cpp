/*
 * Sends a button's message when it is pressed and supplies the look and size that fit its state.
 * press() resolves the target, then delivers to one named component or to the whole object, and
 * returns whether it was answered. layoutSize() borrows a size from a neighbouring widget and
 * caches which one.
 */
#include "engine/widgets/UIButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIButton, t) {
    t.inherit<UIWidget>();
    t.field("target", &UIButton::target);
    t.field("handler", &UIButton::handler);
    t.field("targetComponent", &UIButton::targetComponent);
    t.field("argument", &UIButton::argument);
    t.field("normalColour", &UIButton::normalColour);
    t.field("hoverColour", &UIButton::hoverColour);
    t.field("pressedColour", &UIButton::pressedColour);
    t.field("hoverSprite", &UIButton::hoverSprite);
    t.field("pressedSprite", &UIButton::pressedSprite);
    t.message("press", &UIButton::press);
}

bool UIButton::press() {
    // Counts every press, including those that reach nobody.
    ++clicks_;
    if (handler.empty()) return false;
    SceneObject* to = target.get();
    if (!to) {
        Log::debug("button \"" + object().name() + "\": no target for " + handler);
        return false;
    }
    Value arg;
    // Without an argument object the handler receives a default Value.
    if (SceneObject* a = argument.get()) arg = a;
    if (targetComponent.empty()) return to->sendMessage(handler, arg, SendMode::RequireReceiver);
    Component* c = to->getComponent(targetComponent);
    if (c && c->type().invoke(*c, handler, arg)) return true;
    Log::error("button \"" + object().name() + "\": " +
               (c ? targetComponent + " on \"" + to->name() + "\" has no handler " + handler
                  : "\"" + to->name() + "\" has no " + targetComponent));
    return false;
}

const Vec4& UIButton::currentColour() const {
    switch (state_) {
        case ButtonState::Hover:
            return hoverColour;
        case ButtonState::Pressed:
            return pressedColour;
        default:
            return normalColour;
    }
}

const std::string& UIButton::currentSprite() const {
    // The function returns a reference, so the empty string has to outlive the call.
    static const std::string none;
    if (state_ == ButtonState::Hover) return hoverSprite;
    if (state_ == ButtonState::Pressed) return pressedSprite;
    return none;
}

Vec2 UIButton::layoutSize() const {
    // One nonzero side is enough to count as a size: (100, 0) is returned as it is.
    if (size.x != 0 || size.y != 0) return size;
    // A failed search is cached too, until the epoch moves.
    if (sizeFromEpoch_ != SceneObject::widgetEpoch()) {
        sizeFrom_ = nullptr;
        for (UIWidget* w : object().getComponents<UIWidget>())
            if (w != this && !dynamic_cast<UIButton*>(w)) {
                sizeFrom_ = w;
                break;
            }
        sizeFromEpoch_ = SceneObject::widgetEpoch();
    }
    // The size itself is read on each call, so a resized neighbour takes effect at once.
    return sizeFrom_ ? sizeFrom_->size : size;
}

}  // namespace engine

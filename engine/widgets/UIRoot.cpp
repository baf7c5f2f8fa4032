/*
 * Ties reference pixels to GUI-pass pixels through one scale taken from the screen height, and
 * passes each GUI call on to WidgetSystem.
 */
#include "engine/widgets/UIRoot.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/WidgetSystem.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIRoot, t) {
    t.field("referenceWidth", &UIRoot::referenceWidth);
    t.field("referenceHeight", &UIRoot::referenceHeight);
}

float UIRoot::scale() const {
    return referenceHeight > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(referenceHeight)
                               : 1.0f;
}

// y flips because reference points count up and GUI points count down. On a 1920 x 1080 screen
// with referenceHeight 720 the scale is 1.5, so (100, 100) lands at (1110, 390).
Vec2 UIRoot::toScreen(const Vec2& r) const {
    const float s = scale();
    return {Screen::width() * 0.5f + r.x * s, Screen::height() * 0.5f - r.y * s};
}

Vec2 UIRoot::toReference(const Vec2& g) const {
    const float s = scale();
    return {(g.x - Screen::width() * 0.5f) / s, (Screen::height() * 0.5f - g.y) / s};
}

void UIRoot::onGUI() {
    WidgetSystem::run(*this);
}

}  // namespace engine

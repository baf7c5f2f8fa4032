#pragma once
// Applies the player's HUD options to the widgets below its object (a HUD panel of a mission scene): the
// HUD scale ("hudScale") scales every widget's size and font in its own place, and, with
// `followHandedness`, the widgets' places are mirrored left to right while the touch layout is
// left-handed, so labels that sit by the fire zones (the ammunition counts) stay with them.
// Reads the options in its creation step and again in any frame step where they changed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class UIWidget;
}

namespace game {

class OptionsHud : public engine::Component {
    ENGINE_COMPONENT(OptionsHud)
  public:
    bool followHandedness = false;

    void start() override;
    void update() override;

  private:
    struct Original {
        engine::Ref<engine::UIWidget> widget;
        engine::Vec2 size{0};
        int fontSize = 0;
        engine::Vec3 position{0};  // of the widget's object, when it is a direct child
        bool child = false;
    };
    void apply();

    std::vector<Original> originals_;
    int scale_ = -1;  // percent applied
    bool mirrored_ = false;
};

}  // namespace game

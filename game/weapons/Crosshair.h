#pragma once
// The crosshair on the player's helicopter: drawn a little above the middle of the screen in the GUI
// pass, and the screen point (origin bottom left) that the launchers aim through. While switched off
// (pause, outcome screens) it is not drawn and the aim point keeps its last value.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace game {

class Crosshair : public engine::Component {
    ENGINE_COMPONENT(Crosshair)
  public:
    std::string crosshairTexture = "crosshair";  // name in the texture library

    // The screen point under the crosshair, in pixels from the bottom left.
    engine::Vec2 AimPoint() const { return aimPoint; }

    void awake() override;
    void onGUI() override;

  private:
    // Places the crosshair for the current screen size; returns the square it is drawn in (GUI pixels).
    engine::Rect place();
    engine::Vec2 aimPoint{0};
};

}  // namespace game

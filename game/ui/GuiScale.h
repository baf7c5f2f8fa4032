#pragma once
// Rescales, once at its creation step, every on-screen texture and text below its object (itself
// included) from the 800 x 480 design screen to the real one. The axes scale apart; font sizes follow
// the horizontal factor.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class GuiScale : public engine::Component {
    ENGINE_COMPONENT(GuiScale)
  public:
    static constexpr int kDesignWidth = 800;
    static constexpr int kDesignHeight = 480;

    // The player's HUD scale (option "hudScale", 0.75..1.5): HUD drawing multiplies its sizes by it.
    static float hudScale();

    void start() override;
};

}  // namespace game

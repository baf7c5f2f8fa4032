#pragma once
// Asks for 60 frames per second and shows the measured rate in the top-left corner, coloured by how
// healthy it is, over a one-pixel shadow. The rate is measured over scaled frame time.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/gui/Gui.h"

namespace game {

class FramesPerSecond : public engine::Component {
    ENGINE_COMPONENT(FramesPerSecond)
  public:
    void start() override;
    void update() override;
    void onGUI() override;

    const std::string& labelText() const { return text; }
    const engine::GuiStyle& labelStyle() const { return style_label; }
    // Red below 10 frames per second, yellow below 30, green from 30.
    static engine::Vec4 rateColour(float rate);
    // "59.87 FPS".
    static std::string formatRate(float rate);

  private:
    float updateInterval = 1;
    float seconds = 0;
    float frames = 0;
    std::string text;
    engine::GuiStyle style_label;
    engine::GuiStyle style_shadow;
    engine::Rect pos_label{5, 5, 100, 25};
    engine::Rect pos_shadow{6, 6, 100, 25};
};

}  // namespace game

#pragma once
// Lays out the HUD widgets below its object (a HUD panel of a mission scene) for the screen and the
// player's HUD options. Each direct child is an element (with its own children) placed on the 1280 x 720
// reference screen; it keeps to the edge or corner it is nearest there (left, centre or right; top,
// middle or bottom), at its distance from that edge times the HUD scale ("hudScale"), and its size and
// fonts scale by the same factor. So the layout holds from 4:3 to 21:9: the corners move apart or
// together with the screen's width. When the elements at the scale asked for would leave the screen or
// run into one another (a narrow screen at a large scale), the largest smaller scale where they fit is
// used.
//
// With `followHandedness`, the elements' places are mirrored left to right while the touch layout is
// left-handed. Lays out at its creation step and again in any frame step where the options or the screen
// size changed.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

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

    // The scale the elements were last laid out at (the HUD scale, or less where it did not fit).
    float appliedScale() const { return applied_; }

    // Where an element placed at `design` (reference pixels from the centre, y up) on the 1280 x 720
    // screen goes on a screen `width` reference pixels wide, at `scale`: it keeps its distance to the
    // edges it is nearest, times the scale.
    static engine::Vec2 anchored(const engine::Vec2& design, float width, float scale);

  private:
    struct Original {
        engine::Ref<engine::UIWidget> widget;
        engine::Vec2 size{0};
        int fontSize = 0;
        engine::Vec3 position{0};  // of the widget's object, when it is a direct child
        bool child = false;
    };
    void apply();
    // The elements' rectangles (reference pixels, y up) at `scale` on a screen `width` wide.
    bool fits(float width, float scale) const;
    bool layered(std::size_t a, std::size_t b) const;

    std::vector<Original> originals_;
    std::vector<std::pair<std::size_t, std::size_t>> layered_;  // elements that overlap by design
    int scale_ = -1;                                            // percent asked for at the last layout
    int screenW_ = -1, screenH_ = -1;
    float applied_ = 1;
    bool mirrored_ = false;
};

}  // namespace game

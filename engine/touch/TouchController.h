#pragma once
// The touch-control layer: a virtual stick (axes "Horizontal" and "Vertical", -1..1, 0 at rest) and touch
// zones by id, laid out for a phone held in landscape, drawn as translucent controls in the GUI pass.
//
// Zone ids: 0 forward, 1 backward, 2 gun, 3 rockets, 4 guided missiles.
// The stick sits lower left, the fire zones lower right, forward and back right of the stick.
//
// The same zones and axes are driven by (all at once; the strongest deflection of an axis wins):
//   touches / the mouse     the stick catches a touch that goes down near it; a touch presses any zone
//                           it is over (touches on the stick press no zone)
//   keyboard and gamepad    through the player's bindings (engine/input/Bindings.h); by default
//                           W / Up = Vertical +1, S / Down = -1, A / Left = Horizontal -1, D / Right = +1;
//                           E forward, Q backward, J or 1 gun, K or 2 rockets, L or 3 guided missiles;
//                           the pad's D-pad steers, A forward, B backward, right trigger gun, left
//                           trigger rockets, X guided missiles. The pad's left stick is always the stick.
//   input script            its "axes" and "zones" (see engine/input/InputScript.h); its pointer presses
//                           are for the widgets and on-screen textures and press no zone
//
// The player's layout (options screen) applies to every controller: left-handed mirrors the layout left to
// right (the stick lower right, the fire zones lower left), the control size scales every control and its
// distance to the corner it keeps, and the opacity scales the alpha of every colour drawn.
//
// Use: initialise() once (awake does it too), then each frame poll() (reads this frame's input) and
// update() (advances zones and stick); draw() in the GUI pass. Each runs at most once per input frame,
// so the engine's own frame step of this component and a driver calling them do not double up; update()
// polls first when nobody has. While switched off (or its object inactive) no zone is pressed, the axes
// rest at 0 and nothing is drawn.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/input/InputScript.h"
#include "engine/math/Math.h"
#include "engine/touch/TouchZone.h"

namespace engine {

// The player's choice of layout (see above).
struct TouchLayout {
    bool leftHanded = false;
    float size = 1.0f;     // 0.75 .. 1.5
    float opacity = 1.0f;  // 0 .. 1
    bool operator==(const TouchLayout&) const = default;
};

class TouchController : public Component {
    ENGINE_COMPONENT(TouchController)
  public:
    // Layout in pixels of a referenceWidth x referenceHeight screen, origin bottom left. It is scaled by
    // the smaller of the screen's ratios to it; controls on the right (upper) half keep their distance to
    // the right (top) edge.
    float referenceWidth = 1280;
    float referenceHeight = 720;
    Vec2 stickCentre{190, 190};
    float stickRadius = 110;       // distance of full deflection
    float stickCatchRadius = 180;  // a touch going down this close to the centre takes the stick
    float stickDeadZone = 0.08f;   // deflections below this fraction read as 0
    // One rectangle (x, y, width, height) per zone id.
    std::vector<Vec4> zoneRects = {
        {380, 150, 120, 110},   // 0 forward
        {380, 30, 120, 110},    // 1 backward
        {1110, 30, 140, 140},   // 2 gun
        {950, 30, 140, 140},    // 3 rockets
        {1110, 190, 140, 110},  // 4 guided missiles
    };
    // Drawn in the middle of each zone (texture names; empty: none).
    std::vector<std::string> zoneIcons = {"icon_forward", "icon_backward", "icon_gun", "icon_rocket",
                                          "icon_missile"};
    Vec4 colour{1, 1, 1, 0.2f};
    Vec4 iconColour{1, 1, 1, 0.55f};
    Vec4 pressedColour{1, 1, 1, 0.45f};
    // A dark edge under the white, so the controls stay visible over snow and bright sky.
    Vec4 outlineColour{0, 0, 0, 0.3f};
    float padDeadZone = 0.2f;       // gamepad stick
    float triggerThreshold = 0.5f;  // gamepad trigger travel that presses its zone

    // Controllers lay themselves out again in their next poll when it changes.
    static void setPlayerLayout(const TouchLayout& l);
    static const TouchLayout& playerLayout() { return playerLayout_; }

    void awake() override { initialise(); }
    void update() override;

    // Lays the controls out for the current screen and lets go of everything.
    void initialise();
    void poll();
    void draw();

    // The zone of that id; an id outside the list gives an empty zone that is never pressed.
    const TouchZone& zone(int id) const;
    int zoneCount() const { return static_cast<int>(zones_.size()); }
    // "Horizontal" or "Vertical"; any other name reads 0.
    float axis(const std::string& name) const;
    Vec2 stick() const { return axes_; }
    // The stick's axes read in whole steps of 1/kAxisSteps (the steps an input script's track records).
    static constexpr int kAxisSteps = InputScript::kAxisSteps;

    // Screen geometry after scaling (pixels, origin bottom left).
    Vec2 stickCentreOnScreen() const { return stickCentre_; }
    float stickRadiusOnScreen() const { return stickRadius_; }

  private:
    bool live() const;
    void layout();

    std::vector<TouchZone> zones_;
    std::vector<char> rawHeld_, rawTapped_;
    Vec2 rawAxes_{0}, axes_{0};
    Vec2 stickCentre_{0};
    float stickRadius_ = 0, stickCatch_ = 0;
    int stickTouch_ = -1;
    int laidOutW_ = -1, laidOutH_ = -1;
    TouchLayout laidOutFor_;
    static inline TouchLayout playerLayout_;
    struct Stamp {
        long input = -1, frame = -1;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp now();
    Stamp polled_, updated_, drawn_;
};

}  // namespace engine

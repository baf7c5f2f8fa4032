#pragma once
// Keeps the helicopter from hiding what the player aims at: while its outline on screen covers the
// crosshair's aim point or the target the guided missiles are locked on, it is drawn faded (every mesh
// of it at `fadedAlpha`), and it comes back to full strength when they are clear again. The camera is
// left as it is.
//
// Its outline is the screen rectangle of a box of `halfExtents` about the helicopter (rotor included),
// seen through the main camera. Checked in the GUI pass, when the frame's camera and aim point are
// final; the fade moves at `fadePerSecond` of real time, so it also settles while the game is paused.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace game {

class Crosshair;
class PlayerControl;

class HelicopterFade : public engine::Component {
    ENGINE_COMPONENT(HelicopterFade)
  public:
    engine::Vec3 halfExtents{5, 1.8f, 6};
    float fadedAlpha = 0.35f;
    float fadePerSecond = 4;

    void start() override;
    void onGUI() override;

    // The helicopter's outline on screen (GUI pixels, origin top left); none when it is behind the camera.
    static std::optional<engine::Rect> outline(const engine::Camera& camera, const engine::Vec3& centre,
                                               const engine::Quat& rotation, const engine::Vec3& halfExtents,
                                               float screenHeight);
    float alpha() const { return alpha_; }

  private:
    void apply();

    struct Part {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Vec4 colour{1};
    };
    std::vector<Part> parts_;
    engine::Ref<Crosshair> crosshair_;
    engine::Ref<PlayerControl> pilot_;
    float alpha_ = 1;
    float applied_ = 1;
};

}  // namespace game

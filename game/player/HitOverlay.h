#pragma once
// Screen overlays flashed when the helicopter is hit. Each overlay image has an opacity: 0 is invisible,
// 0.5 shows the image at full strength. A bullet lights two images picked at random (possibly the same
// one twice), a rocket lights them all; every frame each lit image fades by 0.2 per second of game time,
// so a full flash is gone after 2.5 s.
// On screen the flash is one image over the whole screen (red at its edge, clear in the middle), as
// strong as the strongest lit overlay; while hits keep coming it stays a gentle tint.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace game {

class HitOverlay : public engine::Component {
    ENGINE_COMPONENT(HitOverlay)
  public:
    static constexpr float kFullStrength = 0.5f;
    static constexpr float kFadePerSecond = 0.2f;

    // The overlay images by texture name (the first one is drawn), and the parts of the screen they
    // stood for: (x, y, width, height) as fractions of the screen from its top left.
    std::vector<std::string> overlays = {"hit_overlay", "hit_overlay", "hit_overlay", "hit_overlay",
                                         "hit_overlay"};
    std::vector<engine::Vec4> areas = {
        {0, 0, 0.35f, 1}, {0.65f, 0, 0.35f, 1}, {0, 0, 1, 0.4f}, {0, 0.6f, 1, 0.4f}, {0, 0, 1, 1}};

    void BulletFlash();
    void RocketFlash();

    // Opacity of overlay i (0 when there is no such overlay).
    float opacity(int i) const;
    // How strongly the flash shows now, 0..1.
    float shownAlpha() const;

    // Hits keep coming while more than kSteadyFlashes flashes count as recent, each counting less
    // with time (by e every kSteadyWindow seconds); the flash shows at most kSteadyAlpha then.
    static constexpr float kSteadyWindow = 1.5f;
    static constexpr float kSteadyFlashes = 2.0f;
    static constexpr float kSteadyAlpha = 0.35f;

    void awake() override;
    void update() override;
    void onGUI() override;

  private:
    void fit();
    void noteFlash();
    std::vector<float> opacity_;
    float recentFlashes_ = 0;
};

}  // namespace game

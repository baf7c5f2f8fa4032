#pragma once
// The radar of the mission HUD: a disc at the top right, below the pause and exit buttons, that shows
// the counted enemies within `range` of the helicopter, turned with its heading (straight ahead is up).
// Aircraft show as round blips, ground and sea enemies as square ones. While no counted enemy is in
// the main camera's view, an arrow at the screen's edge points toward the nearest one.
// Drawn with the immediate GUI in the GUI pass, scaled with the rest of the HUD from the 800 x 480
// design screen (one factor for both axes, so the disc stays round) and by the player's HUD scale. Hidden
// while the settings key "hudRadar" is 0 (default 1; a change shows at once). Once the helicopter is gone
// nothing is drawn.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "game/core/MissionEnemies.h"

namespace engine {
class SceneObject;
}

namespace game {

class Radar : public engine::Component {
    ENGINE_COMPONENT(Radar)
  public:
    // The helicopter at the centre; "Player" when the scene leaves it empty.
    engine::Ref<engine::SceneObject> Target;
    // Farthest enemy shown, in world units.
    float range = 1500;
    // The disc on the design screen: its distance from the right and top edges and its diameter.
    float marginRight = 12;
    float marginTop = 72;
    // The lower edge of the on-screen pause and exit buttons, from the top of the design screen.
    static constexpr float kButtonsBottom = 66;
    float size = 104;
    // Arrow at the screen edge, in design pixels, and its distance from the edge.
    float arrowSize = 34;
    float arrowInset = 30;

    void start() override;
    void onGUI() override;

    // The disc on the current screen (GUI pixels, origin top left).
    engine::Rect disc() const;
    // Drawn at all: the helicopter flies and the player has not switched it off.
    bool shown() const;
    // Where an enemy at `offset` from the helicopter (world units) shows on the disc, for a helicopter
    // heading `headingDegrees`; nothing when it is out of range.
    static std::optional<engine::Vec2> blipOffset(const engine::Vec3& offset, float headingDegrees,
                                                  float range, float radius);

  private:
    // blipOffset with the heading's cosine and sine worked out once for all blips.
    static std::optional<engine::Vec2> blipOffset(const engine::Vec3& offset, float cosHeading,
                                                  float sinHeading, float range, float radius);
    float scale() const;
    void drawArrow(const engine::Vec3& toward) const;
};

}  // namespace game

#pragma once
// Target markers of the mission HUD: every counted enemy on screen within `range` of the helicopter gets
// a small mark with its kind ("TRUCK", "AA GUN", ...) and its distance, the same size at any range, so a
// truck far off is as easy to find as a ship. Marks that would overlap merge into one with a count
// ("TRUCK x3", or "4 TARGETS" for mixed kinds). The target the guided missiles are locked on is marked
// red and "LOCKED"; the one under the crosshair is drawn larger and brighter.
//
// Marks that would fall on the radar's disc are not drawn (its blips show them).
// Drawn in the GUI pass, only while the battle is on screen with nothing over it (not behind the pause
// panel, a dialog, the opening panel, the guide or an outcome screen). The enemies come from the
// mission's list (MissionEnemies); sizes follow the screen's height and the player's HUD scale.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"
#include "game/core/MissionEvents.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace game {

class Crosshair;
class PlayerControl;
class Radar;

class TargetMarkers : public engine::Component {
    ENGINE_COMPONENT(TargetMarkers)
  public:
    // The helicopter; "Player" when the scene leaves it empty.
    engine::Ref<engine::SceneObject> Target;
    // Farthest enemy marked, in world units (the radar's range).
    float range = 1500;
    // Side of a mark on a 720-pixel-high screen. Marks merge when the mark with its two lines of text
    // (about 2.8 sides wide and 2 high) would overlap another's.
    float size = 34;

    // One enemy as it shows on screen.
    struct Mark {
        engine::Vec2 at{0};  // GUI pixels, origin top left
        mission::EnemyKind kind = mission::EnemyKind::Truck;
        float distance = 0;
        bool locked = false;
        const engine::SceneObject* object = nullptr;
    };
    // Marks that overlap, as one.
    struct Group {
        engine::Vec2 at{0};  // where its first mark is
        int count = 0;
        int first = 0;       // index of its first mark
        bool mixed = false;  // of more than one kind
        bool locked = false;
        bool underCrosshair = false;
    };

    // Where an enemy at `world` shows: in front of the camera, on a `width` x `height` screen (GUI
    // pixels), and within `range` of `from`. Nothing otherwise.
    static std::optional<engine::Vec2> place(const engine::Camera& camera, const engine::Vec3& from,
                                             const engine::Vec3& world, float range, float width,
                                             float height);
    // Merges marks whose squares of side `side` would overlap: each mark joins the first group whose
    // square it overlaps, in the order given, or starts a group of its own, so no two groups' squares
    // overlap. Nearest first gives each group the place of its nearest mark. `owner`, when given, gets
    // the group of each point.
    static std::vector<Group> merge(const std::vector<engine::Vec2>& points, float side,
                                    std::vector<int>* owner = nullptr) {
        return merge(points, engine::Vec2(side), owner);
    }
    // The same with boxes of `box` (width, height) in place of squares.
    static std::vector<Group> merge(const std::vector<engine::Vec2>& points, const engine::Vec2& box,
                                    std::vector<int>* owner);

    void start() override;
    void onGUI() override;

    // This frame's marks (nearest first) and groups, after the GUI pass.
    const std::vector<Mark>& marks() const { return marks_; }
    const std::vector<Group>& groups() const { return groups_; }

  private:
    void gatherMarks();
    void drawGroup(const Group& g, float side) const;

    engine::Ref<PlayerControl> pilot_;
    engine::Ref<Crosshair> crosshair_;
    engine::Ref<Radar> radar_;
    std::vector<Mark> marks_;
    std::vector<engine::Vec2> points_;
    std::vector<int> owner_;
    std::vector<Group> groups_;
};

}  // namespace game

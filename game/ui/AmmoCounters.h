#pragma once
// Keeps the ammunition counters (the labels LeaveBullets fills) inside their fire buttons: each label
// sits in the top of its touch zone's square, as wide as the zone, wherever the touch layer lays the
// zones out (screen size, control size, left-handed layout). An empty weapon's counter turns red and its
// button is dimmed with "EMPTY"; the guided-missile button says "OUT OF REACH" while the lock is on a
// target its missiles cannot get to (outside their turn, or too far for their flight time against the
// target's motion; the lock itself follows its own rule).
//
// The counters are hidden while the touch controls are switched off (the pause panel, the exit dialog).
// Lays the labels out in its frame step when the zones moved; draws the button marks in the GUI pass
// (only while the battle is on screen with nothing over it).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {
class SceneObject;
class TouchController;
class UILabel;
}  // namespace engine

namespace game {

class PlayerControl;

class AmmoCounters : public engine::Component {
    ENGINE_COMPONENT(AmmoCounters)
  public:
    // The touch layer; "_Touch Controller" when the scene leaves it empty.
    engine::Ref<engine::TouchController> controller;
    // The counters of the gun, the rockets and the guided missiles, in that order, and their zones.
    engine::Ref<engine::UILabel> bulletText;
    engine::Ref<engine::UILabel> missileText;
    engine::Ref<engine::UILabel> guideMissileText;
    // The helicopter; "Player" when the scene leaves it empty.
    engine::Ref<engine::SceneObject> Target;
    // What a guided missile can do (its template's values): the speed it flies at (units per second)
    // once it has sped up, its flight time, and the least cosine between its heading and the target
    // before it lets go.
    float missileSpeed = 150;
    float missileFlightTime = 5.0f;
    float missileCone = 0.5f;

    void start() override;
    void update() override;
    void onGUI() override;

    // The counter's rectangle inside a zone's (GUI pixels, origin top left): the top of the button.
    static engine::Rect counterRect(const engine::Rect& zone);
    // A missile fired from `from` along `heading` (unit) reaches a target at `at` moving at `velocity`.
    static bool inReach(const engine::Vec3& from, const engine::Vec3& heading, const engine::Vec3& at,
                        const engine::Vec3& velocity, float speed, float flightTime, float cone);
    // The guided-missile lock is on a target the missiles cannot reach (as last drawn).
    bool lockOutOfReach() const { return outOfReach_; }

  private:
    void layout();
    engine::Rect zoneRect(int zone) const;

    engine::Ref<PlayerControl> pilot_;
    std::vector<engine::Vec4> laidOut_;
    engine::Ref<engine::SceneObject> tracked_;  // the locked target whose motion is followed
    engine::Vec3 trackedAt_{0}, trackedVelocity_{0};
    bool outOfReach_ = false;
};

}  // namespace game

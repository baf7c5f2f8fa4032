#pragma once
// The pilot of an enemy jet, run in the frame step beside its FlightSystem. It patrols until it locks on
// to the player, then flies at the player and fires the jet's weapons while the player is ahead and in
// range; too close, it breaks away and turns for half a minute before attacking again. Whatever it is
// doing, an obstacle ahead or flying low puts the jet into a climb (FlyUP) that levels the wings and
// raises the nose to 20 degrees until the jet is above 150. The player is looked up once at creation;
// once the player is gone the jet flies on by itself.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class FlightSystem;
class WeaponController;

class AIController : public engine::Component {
    ENGINE_COMPONENT(AIController)
  public:
    enum class AIState { Idle = 0, Patrol = 1, Attacking = 2, TurnPosition = 3, FlyUP = 4 };
    enum class TargetBehavior { Static = 0, Moving = 1, Flying = 2 };

    bool attakingflag = false;  // set from outside: toggles between attacking and patrolling once
    engine::Ref<engine::SceneObject> Target;
    float TimeToLock = 0;          // seconds after creation before the first lock-on
    float AttackDirection = 0.5f;  // least cosine between the nose and the target for a shot
    float DistanceLock = std::numeric_limits<float>::max();  // lock-on range (unlimited)
    float DistanceAttack = 300;                              // firing range
    float FlyDistance = 10000;  // an idle jet patrols once its target point is this close
    AIState AIstate = AIState::Patrol;
    int WeaponSelected = 0;   // index into the jet's weapon list
    int AttackRate = 80;      // a draw of 0..99 must exceed it for a shot
    bool Gunfirfalg = false;  // a shot was fired this frame

    // Always true; fires at `position` when it is ahead and in range, speeds up when it is far.
    bool shootTarget(const engine::Vec3& position);

    void awake() override;
    void start() override;
    void update() override;

  private:
    void turnPosition();
    void TargetBehaviorCal();
    void lockOn(float now);
    void flyUp(float dt);

    float timestatetemp = 0;
    float timetolockcount = 0;
    engine::Ref<FlightSystem> flight;
    engine::Ref<WeaponController> weapons;
    bool Sang360 = false;  // the climb has passed level flight
    bool Urofalg = false;  // climb trigger raised this frame
    engine::Vec3 directionTurn{0};
    TargetBehavior targetHavior = TargetBehavior::Static;
    engine::Vec3 targetpositionTemp{0};
    float SangValuex = 0, SangValuey = 0, SangValuez = 0;
    engine::Ref<engine::SceneObject> player;
    engine::Transform* myTransform = nullptr;
    float dot = 0;
};

}  // namespace game

#pragma once
// A foot soldier: while the helicopter is within 80 units and in clear view of its muzzle, it loops
// through aiming (turning toward the helicopter, then one scattered shot after 1 to shootTimeRange s),
// a short walk in a random direction (turning away from whatever is in its way) and a rest. Out of
// range or out of view it stands frozen with its timers stopped. Frame step, in scaled time.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

enum class SoliderState { IDLE = 0, MOVE = 1, SHOOT = 2 };

class SoldierBehaviour : public engine::Component {
    ENGINE_COMPONENT(SoldierBehaviour)
  public:
    static constexpr float kTurnRate = 8.0f;

    engine::Ref<engine::SceneObject> player;    // "Player" when left empty
    engine::Ref<engine::SceneObject> shootPos;  // the muzzle: shots and view tests start here
    engine::TemplateRef bullet;
    float idleTime = 5;
    float moveTime = 1.1f;
    float shootTimeRange = 5;  // aiming lasts a random 1 to this many seconds
    float rndRange = 5;        // radius of the scatter added to the aim
    float moveSpeed = 3;
    bool moveable = true;  // walks after firing; otherwise rests at once

    SoliderState state() const { return sState; }
    float stateTime() const { return timeCounter; }
    float aimingTime() const { return shootTime; }

    void start() override;
    void update() override;

  private:
    void Shoot();
    void shootState(float dt);
    void moveState(float dt);
    void idleState();
    void turnAbout(float degrees);

    engine::Transform* myTransform = nullptr;
    float shootableDistance = 0;
    int playerLayer_ = -1;
    engine::Ref<engine::SceneObject> vehicle_;  // itself: its shots never strike it
    engine::Ref<engine::Animation> walk_;
    // The state, how long it has lasted, and how long this aiming lasts.
    SoliderState sState = SoliderState::SHOOT;
    bool timeFlag = false;
    float timeCounter = 0;
    float shootTime = 0;
};

}  // namespace game

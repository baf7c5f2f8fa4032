/*
 * SetStart switches the flight model on in climb mode and starts a clock; until then update does
 * nothing. The flight model moves the jet through both the run and the turn, while this component
 * times the stages and sets the rotation.
 */
#include "game/enemies/air/SetFlyF16_Carrier.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/enemies/air/AIController.h"
#include "game/enemies/air/FlightSystem.h"

namespace game {

namespace {
// Factor per second of the turn toward the climb-out attitude.
constexpr float kTurnRate = 0.3f;
}  // namespace

ENGINE_DEFINE_COMPONENT(SetFlyF16_Carrier, t) {
    t.field("point", &SetFlyF16_Carrier::point);
    t.message("SetStart", &SetFlyF16_Carrier::SetStart);
}

void SetFlyF16_Carrier::awake() {
    setFlag = false;
    rotFlag = false;
    flight = object().getComponent<FlightSystem>();
    pilot = object().getComponent<AIController>();
}

void SetFlyF16_Carrier::SetStart() {
    if (FlightSystem* f = flight.get()) {
        f->setEnabled(true);
        f->Sangsung = true;
    }
    setTime = engine::Time::time();
    setFlag = true;
}

void SetFlyF16_Carrier::update() {
    const float now = engine::Time::time();
    if (setFlag && now - setTime > kRunSeconds) {
        setFlag = false;
        rotFlag = true;
        // Restarts the clock, so the 5 s of the turn count from the end of the run.
        setTime = now;
    }
    if (!rotFlag) return;
    engine::Transform& t = transform();
    if (point) {
        // Recomputed as the jet moves: an offset of (10, 90, 0) gives a pitch of 10 and a yaw of
        // 90 degrees.
        const engine::Quat attitude = engine::math::euler(point->transform().position() - t.position());
        t.setRotation(engine::math::slerp(t.rotation(), attitude, kTurnRate * engine::Time::deltaTime()));
    }
    if (now - setTime > kTurnSeconds) {
        if (AIController* ai = pilot.get()) ai->setEnabled(true);
        scene().destroy(this);
    }
}

}  // namespace game

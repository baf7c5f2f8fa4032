#pragma once
// Moves its object's local position toward `target` in real time (so also while the game is frozen at
// time scale 0), closing the gap exponentially at rate `strength` per second, and switches itself off on
// arrival.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace engine {

class SpringPanel : public Component {
    ENGINE_COMPONENT(SpringPanel)
  public:
    Vec3 target{0, 0, 0};
    float strength = 10;

    // Closer than this (in local units, reference pixels for widgets) counts as arrived.
    static constexpr float kArrivalDistance = 0.5f;

    // Adds the spring to `obj` or reuses its own, aims it at `position` and switches it on.
    static SpringPanel* begin(SceneObject& obj, const Vec3& position, float strength);

    void update() override;
};

}  // namespace engine

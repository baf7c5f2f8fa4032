#pragma once
// One point of a patrol route. Movers steer toward the position cached here, not toward the live
// transform: it is read when the point wakes (before any mover's creation step) and again whenever its
// route answers a closest-point lookup.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/math/Math.h"

namespace game {

class PatrolPoint : public engine::Component {
    ENGINE_COMPONENT(PatrolPoint)
  public:
    // The point's world position, as cached last.
    engine::Vec3 position{0};

    // Re-reads the world position of the point's object.
    void refresh();

    void awake() override;
};

}  // namespace game

#pragma once
// A lock image over one difficulty button of a briefing: it stays over the button (and takes its
// presses) while the progress is below the button's level variant. The lock of a map's first (Easy)
// variant also names the lock image over the map's level button: once that image is hidden the map is
// open, and its Easy variant opens with it, so an open map always has a difficulty to play.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class VariantLock : public engine::Component {
    ENGINE_COMPONENT(VariantLock)
  public:
    int variant = 1;
    // The lock image of the map's level button (only on the Easy variant's lock; empty on the others).
    engine::Ref<engine::SceneObject> mapLock;

    // After every creation callback: the main menu's controller has read the progress by then.
    void start() override;
    // Once, in the first frame: every lock image of the map buttons has been set by then, whichever
    // component set it.
    void update() override;
};

}  // namespace game

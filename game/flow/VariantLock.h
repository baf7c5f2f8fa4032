#pragma once
// A lock image over one difficulty button of a briefing: it stays over the button (and takes its
// presses) while the progress is below the button's level variant.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class VariantLock : public engine::Component {
    ENGINE_COMPONENT(VariantLock)
  public:
    int variant = 1;

    // After every creation callback: the main menu's controller has read the progress by then.
    void start() override;
    bool wantsUpdate() const override { return false; }
};

}  // namespace game

#pragma once
// Main menu: hides the privacy-policy panel once it was accepted, and opens levels marked as passed by
// the stored "level<N>Status" keys.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class level_lock_unlock : public engine::Component {
    ENGINE_COMPONENT(level_lock_unlock)
  public:
    engine::Ref<engine::SceneObject> PrivicyPolicy;
    engine::Ref<engine::SceneObject> img1, img2, img3, img4, img5, img6, img7, img8, img9, img10;

    // After every creation callback, so the advertising controller is up.
    void start() override;

    // The privacy panel's accept button.
    void PrivicyAccept();

  private:
    engine::Ref<engine::SceneObject>& lockImage(int i);
};

}  // namespace game

#pragma once
// Main menu: keeps the mission panel of the level stored under "Levels" shown.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class Main_Menu : public engine::Component {
    ENGINE_COMPONENT(Main_Menu)
  public:
    engine::Ref<engine::SceneObject> Level1mission, Level2mission, Level3mission, Level4mission,
        Level5mission, Level6mission, Level7mission, Level8mission, Level9mission, Level10mission;

    void update() override;
};

}  // namespace game

#pragma once
// Holder of the number of enemies still to destroy. As a component it loads the mission's enemy total,
// shows the remaining count and runs the mission-clear sequence once when the count reaches zero.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class UILabel;
}  // namespace engine

namespace game {

class Level_Manager : public engine::Component {
    ENGINE_COMPONENT(Level_Manager)
  public:
    // Enemies left in this mission; each destroyed enemy lowers it by one.
    static inline int enemyCount = 0;

    // Enemy totals of the missions 1..10 (the number stored under "Levels").
    static constexpr int kEnemyTotals[10] = {13, 24, 41, 33, 11, 24, 22, 30, 36, 19};

    engine::Ref<engine::UILabel> leaveEnemyCount;
    // The clear sequence has run (it runs at most once per instance).
    bool missionClearFlag = false;
    engine::Ref<engine::SceneObject> subcontrols;
    engine::Ref<engine::SceneObject> levelcomplete;
    // The map's par: a clear within this many game seconds (with health to spare) earns a third star; 0:
    // none.
    float par = 0;

    void awake() override;
    void update() override;

  private:
    void showCount();
    // The count has been above zero in this scene. A mission entered without a mission number keeps a
    // count of zero from the start; it must not clear on its first frame.
    bool armed_ = false;
};

}  // namespace game

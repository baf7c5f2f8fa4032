#pragma once
// A reduced driver of the touch-control layer with its own copy of the combat values: it polls, updates
// and draws the controls but never passes input to the helicopter. Nothing else reads its values.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Texture;
class TouchController;
}  // namespace engine

namespace game {

class PlayerControl;

class Countdownmissile : public engine::Component {
    ENGINE_COMPONENT(Countdownmissile)
  public:
    static constexpr int ZONE_FORWARD = 0;
    static constexpr int ZONE_BACKWARD = 1;
    static constexpr int ZONE_BULLET = 2;
    static constexpr int ZONE_MISSILE = 3;
    static constexpr int ZONE_GUIDEMISSILE = 4;
    static constexpr float S_BOATRANGE = 150.0f;
    static constexpr float S_DESTROYRANGE = 200.0f;
    static constexpr float S_SOLDIERRANGE = 80.0f;
    static constexpr float H_BOATHEALTH = 10.0f;
    static constexpr float H_DESTROYHEALTH = 20.0f;
    static constexpr int BULLETPOWER = 5;
    static constexpr int MISSILEPOWER = 20;

    using Table = std::array<int, 5>;

    static inline float maxHealth = 1000.0f;
    static inline float myhealth = 1000.0f;
    static constexpr Table g_bulletCount = {1500, 1500, 1500, 1500, 1500};
    static constexpr Table g_missileCount = {300, 300, 500, 500, 500};
    static constexpr Table g_guideMissileCount = {70, 650, 50, 50, 50};
    static inline int c_bulletCount = 0;
    static inline int c_meddiummissilecount = 0;
    static inline int c_meddiumguidemissilecount = 0;
    static inline std::shared_ptr<engine::Texture> healthbarBG;
    static inline std::shared_ptr<engine::Texture> healthbarHat;

    engine::Ref<PlayerControl> player;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::TouchController> ctrl;
    std::string _healthbarBG;
    std::string _healthbarHat;

    void awake() override;
    void update() override;
    void onGUI() override;
};

}  // namespace game

#pragma once
// The mission's combat values (health, ammunition tables and counters, health-bar textures) and, as a
// component, the driver of the touch-control layer: every frame it polls the layer and hands its zones
// to the player's helicopter.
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

class GlobalGameState : public engine::Component {
    ENGINE_COMPONENT(GlobalGameState)
  public:
    // Touch-zone ids.
    static constexpr int ZONE_FORWARD = 0;
    static constexpr int ZONE_BACKWARD = 1;
    static constexpr int ZONE_BULLET = 2;
    static constexpr int ZONE_MISSILE = 3;
    static constexpr int ZONE_GUIDEMISSILE = 4;
    // Shootable distances of turrets and shooters (boats, destroyers) and of soldiers.
    static constexpr float S_BOATRANGE = 150.0f;
    static constexpr float S_DESTROYRANGE = 200.0f;
    static constexpr float S_SOLDIERRANGE = 80.0f;
    // Starting health of simple vessels.
    static constexpr float H_BOATHEALTH = 10.0f;
    static constexpr float H_DESTROYHEALTH = 20.0f;
    // Health lost per bullet and per rocket hit.
    static constexpr int BULLETPOWER = 15;
    static constexpr int MISSILEPOWER = 20;

    static constexpr int kLevelVariants = 30;
    using LevelTable = std::array<int, kLevelVariants>;

    static inline float maxHealth = 1000.0f;
    static inline float myhealth = 1000.0f;
    // Starting ammunition per level variant, at index currentScene - 1.
    static const LevelTable g_bulletCount;
    static const LevelTable g_missileCount;
    static const LevelTable g_guideMissileCount;
    // What is left in this mission.
    static inline int c_bulletCount = 0;
    static inline int c_missileCount = 0;
    static inline int c_guideMissileCount = 0;
    // Background and fill of the enemy health bars, published at creation.
    static inline std::shared_ptr<engine::Texture> healthbarBG;
    static inline std::shared_ptr<engine::Texture> healthbarHat;

    engine::Ref<PlayerControl> player;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::TouchController> ctrl;
    // Names of the two health-bar textures in the texture library.
    std::string _healthbarBG;
    std::string _healthbarHat;

    void awake() override;
    void update() override;
    void onGUI() override;
};

// A health-bar texture by its name in the texture library: none for an empty name, and an error in the
// log for a name the library does not have.
std::shared_ptr<engine::Texture> healthbarTexture(const std::string& name);

}  // namespace game

#pragma once
// What the HUD tells the player as the battle goes, from the mission's events:
//   - a hit marker at the crosshair when a shot strikes a counted enemy;
//   - a short note when one is destroyed ("TRUCK DESTROYED"), and the enemy count flashing as it ticks
//     down;
//   - a red arc at the screen's edge toward whatever just hit the helicopter;
//   - "LOW HEALTH" under the health bar, pulsing, below a third of the health;
//   - "MISSILE MISSED" when a guided missile is gone without having struck anything that counts.
// Drawn in the GUI pass, only while the battle is on screen with nothing over it; timings run on the
// game clock, so they stop while the game is paused.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/MissionEvents.h"

namespace engine {
class SceneObject;
class UILabel;
class UIWidget;
}  // namespace engine

namespace game {

class Crosshair;

class HudFeedback : public engine::Component, public mission::Listener {
    ENGINE_COMPONENT(HudFeedback)
  public:
    // The helicopter; "Player" when the scene leaves it empty.
    engine::Ref<engine::SceneObject> Target;
    // The enemy count label that flashes at a kill, and the health bar the warning sits under.
    engine::Ref<engine::UILabel> enemyCount;
    engine::Ref<engine::UIWidget> healthBar;

    static constexpr float kHitMarkerSeconds = 0.3f;
    static constexpr float kNoteSeconds = 2.5f;
    static constexpr float kArcSeconds = 1.5f;
    static constexpr float kCountFlashSeconds = 0.8f;
    static constexpr float kLowHealth = 1.0f / 3.0f;  // of the full health
    static constexpr int kNotesShown = 3;

    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

    void onShotHit(mission::Weapon, mission::EnemyKind, const engine::Vec3&) override;
    void onEnemyKilled(mission::EnemyKind kind, const engine::Vec3&) override;
    void onPlayerDamaged(float amount, const std::optional<engine::Vec3>& from) override;

    // The notes shown now, newest last.
    std::vector<std::string> notes() const;
    bool hitMarkerShown() const;
    int arcsShown() const;
    bool lowHealthShown() const;

  private:
    struct Note {
        std::string text, base;
        int count;
        float at;
    };
    struct Arc {
        engine::Vec3 from;
        float at;
    };
    void note(std::string text);
    void watchMissiles();
    void drawArc(const Arc& a, float age) const;

    engine::Ref<Crosshair> crosshair_;
    bool listening_ = false;
    float hitAt_ = -100;
    float countFlashAt_ = -100;
    std::vector<Note> notes_;
    std::vector<Arc> arcs_;
    // Guided missiles in flight, and the guided hits counted when they were last looked at.
    std::vector<engine::Ref<engine::SceneObject>> missiles_;
    int guidedHits_ = 0;
};

}  // namespace game

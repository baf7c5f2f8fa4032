#pragma once
// The pilot bot (--autoplay): plays the game through the controls a player has.
//
// In the menus it presses what a player would, through the real hit testing: the privacy acceptance
// when it is shown, play, then the map and the difficulty of the highest unlocked variant. In a mission
// it presses the opening panel's start and then flies with the touch-control layer's stick axes and
// zones only: it picks the nearest counted enemy, flies to it within the altitude band, turns until the
// crosshair's aim point lies on it, fires the weapon that suits it (gun for soldiers and trucks, rockets
// for ships and guns, guided missiles for aircraft once the rack has locked on) and breaks away for a
// while when it takes heavy fire with its health low. It reads the scene (positions, the main camera,
// the crosshair, the mission's health and ammunition counters) and never moves anything itself nor calls
// into the enemies or the mission state.
//
// frame() runs at the input step of every frame, after the devices and any input script. The bot draws
// no random numbers, so a run is as repeatable as the game's --seed makes it.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/core/MissionEnemies.h"

namespace engine {
class Camera;
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class Crosshair;
class PlayerControl;
class WeaponLauncher;

class PilotBot {
  public:
    // Seconds of real time the run goes on once the outcome has settled (the outcome screens freeze
    // the game clock, so this counts frame time).
    static constexpr float kTailSeconds = 3.0f;

    // What the bot asks of the controls in one frame.
    struct Controls {
        float horizontal = 0, vertical = 0;
        std::vector<int> zones;
    };

    void frame(engine::Engine& engine);

    // The outcome has settled and kTailSeconds have passed since: the run may end.
    bool finished() const { return finished_; }
    // The mission's outcome has settled (cleared, failed, or shot down).
    bool settled() const { return settled_; }
    // What the bot needs and the player's helicopter lacks ("" while it can fly): the bot has stopped,
    // and the run should end as failed.
    const std::string& missing() const { return missing_; }

  private:
    void menu(engine::Scene& scene);
    void mission(engine::Scene& scene);
    void findMissionObjects(engine::Scene& scene);
    // Where the shot goes: the weapon chosen and the point aimed at (ahead of a moving target).
    struct Aim {
        int weapon;
        engine::Vec3 at;
    };
    // The target as seen from the helicopter once within reach of its stand-off band.
    struct Approach {
        engine::Vec3 to;                  // from the helicopter to the aim point
        float dh, yawError;               // horizontal distance, and degrees to turn to face it
        float nearest, farthest, wanted;  // the band, and the height to fire from
        bool placed;                      // at the firing point
    };
    // The crosshair's error on screen, as fractions of the screen's size.
    struct ScreenError {
        float x = 0, y = 0;
        bool onScreen = false;
    };

    // One frame of flight, in this order: note the fire taken, pick the target, lead it, break away
    // or transit, else steer to the firing point and fire once aimed.
    Controls fly(engine::Scene& scene);
    float noteDamage(float now);  // gives the health now
    const MissionEnemy* pickTarget(engine::Scene& scene, float now, const engine::Vec3& pos, float heading);
    Aim lead(const MissionEnemy& target, const engine::Vec3& pos, float dt);
    bool breakAway(float now, float health, const engine::Vec3& to, float heading, Controls& out);
    ScreenError crosshairError(const engine::Vec3& aimAt) const;
    void steer(const engine::Vec3& pos, const engine::Vec3& aimAt, const Approach& a, const ScreenError& err,
               float dt, Controls& out);
    void fireWhenAimed(const MissionEnemy& target, const Aim& aim, const Approach& a, const ScreenError& err,
                       float now, float dt, Controls& out);
    const MissionEnemy* chooseTarget(const std::vector<MissionEnemy>& enemies, const engine::Vec3& from,
                                     float heading);
    int chooseWeapon(const MissionEnemy& target, float distance) const;
    // A shot fired now would strike the target: the crosshair's aim ray meets it (or lands close
    // enough for a rocket's burst) and nothing stands between the guns and there.
    bool clearShot(const MissionEnemy& target, const engine::Vec3& aimAt, int weapon) const;
    bool tap(const std::string& nameOrPath);
    static void apply(const Controls& c);

    std::string missing_;
    engine::Ref<engine::SceneObject> player_;
    engine::Ref<PlayerControl> pilot_;
    engine::Ref<Crosshair> crosshair_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<WeaponLauncher> guided_;
    engine::Ref<engine::SceneObject> target_;
    engine::Ref<engine::SceneObject> missionAnchor_;  // a root of the mission scene being played
    bool sawPlayer_ = false;

    // Steering memory.
    float pitchTrim_ = 0;      // learnt offset of the stick's pitch from the geometric estimate
    float retargetAt_ = 0;     // game time of the next target choice
    float targetSince_ = 0;    // game time the current target was chosen
    float evadeUntil_ = -1;    // game time the break-away ends
    bool placed_ = false;      // at the firing point of the current target
    float heightBoost_ = 0;    // added to the firing height after blocked views of this target
    float blockedSince_ = -1;  // game time the view of an aimed-at target was first found blocked
    engine::Ref<engine::SceneObject> trackedObject_;  // the target whose motion is followed
    engine::Vec3 trackedPosition_{0}, trackedVelocity_{0};
    float evadeHeading_ = 0;  // heading flown while breaking away
    float lastHealth_ = -1;
    float damageWindowStart_ = 0;
    float damageInWindow_ = 0;
    struct Skipped {
        engine::Ref<engine::SceneObject> object;
        float until;
    };
    std::vector<Skipped> skipped_;
    // Progress on the current target: its health when last lowered, and seconds fired since.
    engine::Ref<engine::SceneObject> progressObject_;
    float targetHealth_ = 0, firingSince_ = 0;
    engine::Ref<engine::SceneObject> rocketsFor_;  // a soldier the gun kept missing

    int pressCooldown_ = 0;
    bool settled_ = false, finished_ = false;
    float tail_ = 0;
};

}  // namespace game

#pragma once
// A small health bar over an enemy, drawn in the GUI pass while the player aims at it: the enemy must be
// in the small zone around the screen centre, within 400 units of the camera, in front of it, and with
// nothing between the two. Paused games show no bars. The frame step decides all of it; the GUI pass
// only draws.
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class SceneObject;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class DamageManager;

class enemyHealthBar : public engine::Component {
    ENGINE_COMPONENT(enemyHealthBar)
  public:
    static constexpr float kMaxDistance = 400.0f;
    static constexpr float kMinAhead = 0.8f;  // along the view axis; the offset is not normalised
    static constexpr int kBarWidth = 30;
    static constexpr int kBarHeight = 3;

    void InitHealth(float maxVal);
    void RecvHealthVal(float hVal);

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    // What the last frame step decided (whether the GUI pass draws the bar) and, while it does, where.
    bool shown() const { return flag; }
    float currentHealth() const { return health; }
    float maximumHealth() const { return maxHealth; }
    const engine::Vec3& screenPoint() const { return screenPosition; }

  private:
    friend class DamageManager;  // sets both health values at its creation step

    bool inAimZone() const;  // screenPosition against the zone of the screen size seen at creation
    // True when a point at `offset` from the camera, `ahead` of it along its view, is surely outside the
    // aim zone, so that it needs no projection.
    bool outsideAimCone(const engine::Camera& camera, const engine::Vec3& offset, float ahead);

    float health = 100, maxHealth = 100;
    int healthBarLeft = 30;
    int barTop = 1;
    engine::Vec3 worldPosition{0};
    engine::Vec3 screenPosition{0};
    engine::Transform* myTransform = nullptr;
    engine::Ref<engine::Camera> myCamera;
    engine::Ref<engine::SceneObject> myCam;
    std::shared_ptr<engine::Texture> bg, hat;
    int width = 0, height = 0;
    int interval = 0;
    bool flag = false;
    // The cone around the view axis that holds the aim zone (offset squared over ahead squared), for the
    // field of view and aspect it was worked out for.
    float coneFov = std::numeric_limits<float>::quiet_NaN();
    float coneAspect = 0;
    float coneLimit = 0;
};

}  // namespace game

#pragma once
// The physics world of one scene (Bullet-backed). The scene owns it; rigid bodies and colliders
// register with it. step() runs one fixed step: it reads poses that game code changed, simulates,
// writes dynamic bodies back to their transforms and delivers collision and trigger events.
namespace engine {

class Scene;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt);

  private:
    Scene& scene_;
};

}  // namespace engine

#pragma once
// Plays a scene object's default clip. The clip "walk" swings the object's limbs (children named
// "LeftArm", "RightArm", "LeftLeg", "RightLeg", at any depth) about their x axes, arms against legs;
// "bob" moves the object itself up and down a little. A clip that does not loop stops after `length`
// seconds and puts the limbs back.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

class Animation : public Component {
    ENGINE_COMPONENT(Animation)
  public:
    std::string clip = "walk";
    bool playAutomatically = true;
    bool loop = false;
    float length = 1;      // seconds per cycle
    float speed = 1;       // playback rate
    float amplitude = 35;  // degrees of swing (units / 10 for "bob")

    void start() override;
    void update() override;
    void onDisable() override;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    float playTime() const { return time_; }

  private:
    struct Limb {
        Ref<SceneObject> object;
        Quat rest;
        Vec3 restPosition;
        float sign;
    };
    void findLimbs();
    void pose(float t);
    void restore();
    std::vector<Limb> limbs_;
    bool playing_ = false, limbsFound_ = false;
    float time_ = 0;
};

}  // namespace engine

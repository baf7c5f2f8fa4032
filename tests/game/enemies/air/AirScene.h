#pragma once
// A tiny sky for the air-enemy tests: the ground tests' scene (with its routes) and builders of what the
// enemies meet (the player, obstacles, projectiles) and of a jet with its flight model and pilot.
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/air/AIController.h"
#include "game/enemies/air/FlightSystem.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponLauncher.h"
#include "tests/game/enemies/ground/GroundScene.h"

namespace airtest {

using engine::SceneObject;
using engine::Vec3;

class AirScene : public groundtest::GroundScene {
  protected:
    void SetUp() override {
        GroundScene::SetUp();
        engine::Random::seed(3);
        templates.add("shot", [](SceneObject&) {});
    }

    // A solid box; `tag` picks what it counts as. Projectiles are put on the default layer here so that
    // the probes really meet them.
    SceneObject& box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(4),
                     const std::string& tag = "Untagged") {
        SceneObject& o = place(name, pos);
        o.setTag(tag);
        o.addComponent<engine::BoxCollider>()->size = size;
        return o;
    }
    SceneObject& player(const Vec3& pos) {
        SceneObject& p = box("Player", pos, Vec3(3, 2.5f, 10), "Player");
        p.setLayer(engine::Layers::index("Player"));
        return p;
    }

    // A jet: a body without gravity, a collider, the flight model, the pilot and one launcher.
    struct Jet {
        SceneObject* object;
        game::FlightSystem* flight;
        game::AIController* ai;
        game::WeaponLauncher* gun;
    };
    Jet jet(const Vec3& pos, const Vec3& euler = Vec3(0)) {
        SceneObject& o = place("f16a", pos);
        o.transform().setEulerAngles(euler);
        auto* body = o.addComponent<engine::RigidBody>();
        body->useGravity = false;
        body->freezeRotation = true;
        o.addComponent<engine::BoxCollider>()->size = Vec3(10, 3, 14);
        SceneObject& g = place("gun", pos, &o);
        auto* gun = g.addComponent<game::WeaponLauncher>();
        gun->Shell = {"shot"};
        gun->InfinityAmmo = true;
        gun->FireRate = 0;
        o.addComponent<game::WeaponController>();
        auto* flight = o.addComponent<game::FlightSystem>();
        auto* ai = o.addComponent<game::AIController>();
        return {&o, flight, ai, gun};
    }
};

}  // namespace airtest

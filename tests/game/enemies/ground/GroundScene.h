#pragma once
// A tiny scene for the ground-enemy tests: the weapon tests' engine and code templates, plus routes,
// a helicopter to aim at and a fresh mission count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/core/Level_Manager.h"
#include "game/enemies/ground/PatrolPoint.h"
#include "game/enemies/ground/PatrolRoute.h"
#include "tests/game/weapons/WeaponScene.h"

namespace groundtest {

using engine::SceneObject;
using engine::Vec3;

class GroundScene : public weapontest::WeaponScene {
  protected:
    void SetUp() override {
        WeaponScene::SetUp();
        engine::Random::seed(11);
        engine::Time::setTimeScale(1);
        game::Level_Manager::enemyCount = 10;
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        WeaponScene::TearDown();
    }

    // The helicopter: "Player" on the "Player" layer, with a collider the view rays can meet.
    SceneObject& helicopter(const Vec3& at) {
        SceneObject& h = place("Player", at);
        h.setTag("Player");
        h.setLayer(engine::Layers::find("Player"));
        h.addComponent<engine::SphereCollider>()->radius = 2;
        return h;
    }
    // A static box of `size` centred at `at`.
    SceneObject& wall(const Vec3& at, const Vec3& size, SceneObject* parent = nullptr) {
        SceneObject& w = place("Wall", at, parent);
        w.addComponent<engine::BoxCollider>()->size = size;
        return w;
    }

    // A route through `points`, each a point object under the route.
    game::PatrolRoute& route(const std::vector<Vec3>& points, bool pingPong = false,
                             const std::string& name = "Route") {
        SceneObject& r = scene().create(name);
        auto* route = r.addComponent<game::PatrolRoute>();
        route->pingPong = pingPong;
        for (std::size_t i = 0; i < points.size(); ++i) {
            SceneObject& p = place("Point " + std::to_string(i), points[i], &r);
            route->patrolPoints.emplace_back(p.addComponent<game::PatrolPoint>());
        }
        return *route;
    }
};

}  // namespace groundtest

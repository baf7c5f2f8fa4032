#pragma once
// A tiny scene for the damage tests (see SceneTest), with its physics world, a count of the live copies
// of a template and enemy aircraft built in code.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Draw2D.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/Level_Manager.h"
#include "game/damage/DamageManager.h"
#include "tests/support/SceneTest.h"

namespace damagetest {

using engine::SceneObject;
using engine::Vec3;

// Remembers the rectangles of the textures drawn in the GUI pass.
class RecordingDraw2D final : public engine::Draw2D {
  public:
    struct Image {
        const engine::Texture* tex;
        engine::Rect r;
    };
    void rect(const engine::Rect&, const engine::Vec4&) override { ++count_; }
    void image(const engine::Texture& tex, const engine::Rect& r, const engine::Vec4&, const engine::Rect&,
               float) override {
        ++count_;
        images.push_back({&tex, r});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    std::vector<Image> images;
};

class DamageScene : public rotor_test::SceneTest {
  protected:
    void SetUp() override {
        rotor_test::SceneTest::SetUp();
        engine::Random::seed(7);
        engine::Time::setTimeScale(1);
        game::Level_Manager::enemyCount = 10;
        // The effects an aircraft uses; plain objects are enough to count them.
        for (const char* t : {"splash", "ground_impact", "hit_spark", "wreck", "f16a_Dead_off", "spark"})
            templates.add(t);
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        rotor_test::SceneTest::TearDown();
    }

    // Live copies of a template.
    int copies(const std::string& templ) {
        int n = 0;
        scene().forEach([&](SceneObject& o) {
            if (o.alive() && !scene().isPendingDestroy(&o) && o.name() == templ + "(Clone)") ++n;
        });
        return n;
    }
    SceneObject* copy(const std::string& templ) {
        SceneObject* found = nullptr;
        scene().forEach([&](SceneObject& o) {
            if (!found && o.alive() && o.name() == templ + "(Clone)") found = &o;
        });
        return found;
    }

    // An enemy aircraft: a static box collider, a DamageManager with the five effect entries (the smoke
    // emitter is a child, switched off) and, when asked, a wreck.
    game::DamageManager& aircraft(const std::string& name, const Vec3& pos,
                                  const std::string& wreck = "wreck") {
        SceneObject& a = place(name, pos);
        a.setTag("Enemy");
        a.addComponent<engine::BoxCollider>()->size = Vec3(4, 2, 6);
        SceneObject& smoke = place("Smoke", pos, &a);
        smoke.addComponent<engine::ParticleEmitter>()->emit = false;
        auto* dm = a.addComponent<game::DamageManager>();
        dm->paticle.resize(5);
        dm->paticle[0].templ.name = "splash";
        dm->paticle[1].templ.name = "ground_impact";
        dm->paticle[2].object = &smoke;
        dm->paticle[4].templ.name = "hit_spark";
        dm->Effect.name = wreck;
        return *dm;
    }
    static bool smoking(const game::DamageManager& dm) {
        return dm.paticle[2].object->getComponent<engine::ParticleEmitter>()->emit;
    }
};

}  // namespace damagetest

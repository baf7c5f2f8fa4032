#pragma once
// A tiny scene for the damage tests: an engine with its physics world, templates built in code, helpers
// to step frames, count live copies of a template and build enemy aircraft.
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

namespace damagetest {

using engine::SceneObject;
using engine::Vec3;

// Templates made by code: each builds its copy's components on a fresh object named name + "(Clone)".
class CodeTemplates final : public engine::TemplateSource {
  public:
    using Builder = std::function<void(SceneObject&)>;
    void add(const std::string& name, Builder b = {}) { builders_[name] = std::move(b); }
    bool has(const std::string& name) const override { return builders_.count(name) > 0; }
    SceneObject* build(engine::Scene& scene, const std::string& name, SceneObject* parent) override {
        auto it = builders_.find(name);
        if (it == builders_.end()) return nullptr;
        SceneObject& o = scene.create(name + "(Clone)", parent);
        if (it->second) it->second(o);
        return &o;
    }

  private:
    std::map<std::string, Builder> builders_;
};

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

class DamageScene : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Random::seed(7);
        engine::Screen::set(1280, 720);
        engine::Time::setTimeScale(1);
        game::Level_Manager::enemyCount = 10;
        engine.scene().setTemplateSource(&templates);
        // The effects an aircraft uses; plain objects are enough to count them.
        for (const char* t : {"splash", "ground_impact", "hit_spark", "wreck", "f16a_Dead_off", "spark"})
            templates.add(t);
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        engine.scene().setTemplateSource(nullptr);
    }

    engine::Scene& scene() { return engine.scene(); }
    void frame(float dt = 1 / 60.f) { engine.frame(dt); }
    void frames(int n, float dt = 1 / 60.f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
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
    SceneObject& place(const std::string& name, const Vec3& pos, SceneObject* parent = nullptr) {
        SceneObject& o = scene().create(name, parent);
        o.transform().setPosition(pos);
        return o;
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

    CodeTemplates templates;
    engine::Engine engine;
};

}  // namespace damagetest

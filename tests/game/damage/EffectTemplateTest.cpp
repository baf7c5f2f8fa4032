// The game's effect and wreck templates: each builds, the ones that nothing removes remove themselves,
// the splash within a second, and the parked jet's wreck drops onto the ground and stays there burning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/Content.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/TemplateLibrary.h"
#include "game/GameTypes.h"
#include "game/damage/flameDestroy.h"
#include "game/damage/waterparticletime.h"
#include "game/damage/wwenemydead.h"
#include "tests/game/damage/DamageScene.h"

namespace {

using damagetest::DamageScene;
using engine::SceneObject;
using engine::Vec3;

// Content comes from the game's real content directory, found two levels above the fixtures path
// that the build passes in, so the tests exercise the shipped templates and not copies of them.
const std::string kContent = std::string(ROTOR_TEST_FIXTURES) + "/../../content";

// Gives the damage scene a template source backed by the real content, so that instantiate()
// builds effects and wrecks by name.
class EffectTemplateTest : public DamageScene {
  protected:
    // Order matters here: the component types are registered before any template that uses them is
    // built, and the library is made from content that already exists.
    void SetUp() override {
        DamageScene::SetUp();
        engine::registerEngineComponents();
        game::registerGameComponents();
        content = std::make_unique<engine::Content>(kContent);
        library = std::make_unique<engine::TemplateLibrary>(*content);
        scene().setTemplateSource(library.get());
    }
    // The scene was handed a bare pointer while the fixture keeps ownership. Members of this class
    // are destroyed before those of its base, so the pointer is cleared first and cannot be left
    // dangling.
    void TearDown() override {
        scene().setTemplateSource(nullptr);
        DamageScene::TearDown();
    }
    // Counts root objects only. A wreck with many parts counts once, while a piece of debris
    // without a parent counts on its own.
    int liveObjects() {
        int n = 0;
        scene().forEach([&](SceneObject& o) {
            if (o.alive() && !o.parent()) ++n;
        });
        return n;
    }
    // Declared before the library so that it is destroyed after it.
    std::unique_ptr<engine::Content> content;
    std::unique_ptr<engine::TemplateLibrary> library;
};

const char* const kTemplates[] = {"hit_spark",
                                  "explosion",
                                  "debris",
                                  "fire",
                                  "water_splash",
                                  "ground_impact",
                                  "HelicopterEnemy_Dead",
                                  "Drone_Dead",
                                  "f16a_Dead",
                                  "f16a_Dead_off",
                                  "range_helicopter",
                                  "range_drone",
                                  "range_jet_parked",
                                  "water_blast"};

// A missing name stops the test at once, whereas a template with problems is reported and the loop
// goes on to the next.
TEST_F(EffectTemplateTest, EveryTemplateBuilds) {
    for (const char* name : kTemplates) {
        ASSERT_TRUE(library->has(name)) << name;
        const auto problems = library->check(name);
        EXPECT_TRUE(problems.empty()) << name;
    }
}

TEST_F(EffectTemplateTest, SplashGroundImpactAndWrecksRemoveThemselves) {
    // These are spawned with no removal schedule of their own; the parked jet's wreck lands on the ground.
    SceneObject& ground = place("Ground", Vec3(0, -0.5f, 0));
    ground.setTag("Terrain");
    // The box is 1 thick and centred at y = -0.5, which puts its upper face at y = 0.
    ground.addComponent<engine::BoxCollider>()->size = Vec3(400, 1, 400);
    for (const char* name : {"water_splash", "water_blast", "ground_impact", "HelicopterEnemy_Dead",
                             "Drone_Dead", "f16a_Dead", "f16a_Dead_off"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(scene().instantiate(name, Vec3(0, 40, 0), engine::Quat(1, 0, 0, 0)), nullptr);
        // At 60 frames a second this is 15 s, enough for the drop from 40 and the removal that
        // follows. All names share one scene, so something left by one would also upset the counts
        // after it.
        frames(15 * 60);
        EXPECT_EQ(liveObjects(), 1);  // only the ground: debris included, everything is gone
    }
}

TEST_F(EffectTemplateTest, SplashIsGoneWithinASecond) {
    ASSERT_NE(scene().instantiate("water_splash", Vec3(0), engine::Quat(1, 0, 0, 0)), nullptr);
    // 55 frames are about 0.92 s and the 10 after them make 1.08 s, so the two checks stand on
    // either side of the one-second removal.
    frames(55);
    EXPECT_EQ(copies("water_splash"), 1);
    frames(10);
    EXPECT_EQ(copies("water_splash"), 0);
}

TEST_F(EffectTemplateTest, AnExplosionNearTheGroundLeavesAScorchThatGoesLater) {
    SceneObject& ground = place("Ground", Vec3(0, -0.5f, 0));
    ground.setTag("Terrain");
    ground.addComponent<engine::BoxCollider>()->size = Vec3(400, 1, 400);
    frames(1);  // the ground's collider joins the physics world
    // A mark already queued for destruction counts as gone, even if the scene still lists it.
    auto scorches = [&] {
        int n = 0;
        scene().forEach([&](SceneObject& o) {
            if (o.alive() && !scene().isPendingDestroy(&o) && o.name() == "Scorch") ++n;
        });
        return n;
    };
    struct Case {
        float height;
        int scorches;
    };
    // Only the height differs: both blasts are at x = 20, well inside ground that reaches from
    // -200 to 200. At height 1 a mark is left, at height 30 none.
    for (const Case c : {Case{1.0f, 1}, Case{30.0f, 0}}) {
        SCOPED_TRACE(c.height);
        ASSERT_NE(scene().instantiate("explosion", Vec3(20, c.height, 0), engine::Quat(1, 0, 0, 0)), nullptr);
        frames(2);
        EXPECT_EQ(scorches(), c.scorches);
        if (c.scorches) {
            const SceneObject* mark = scene().find("Scorch");
            ASSERT_NE(mark, nullptr);
            EXPECT_NEAR(mark->transform().position().y, 0.08f, 0.02f) << "on the ground, just above it";
            EXPECT_NEAR(mark->transform().position().x, 20.0f, 0.01f);
        }
        // 30 s of frames. Reaching zero here also means the second case cannot mistake the first
        // one's mark for its own.
        frames(30 * 60);
        EXPECT_EQ(scorches(), 0) << "the scorch goes after its time";
    }
}

TEST_F(EffectTemplateTest, FlyingWrecksDiveAndTheParkedOneFallsOntoTheGround) {
    // These three are only checked for the diving component. They remain in the scene at the
    // origin, 100 units in x from where the parked jet is put.
    for (const char* name : {"HelicopterEnemy_Dead", "Drone_Dead", "f16a_Dead"}) {
        SceneObject* w = scene().instantiate(name, Vec3(0), engine::Quat(1, 0, 0, 0));
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->getComponent<game::wwenemydead>(), nullptr) << name;
    }
    SceneObject& ground = place("Ground", Vec3(0, -0.5f, 0));
    ground.setTag("Terrain");
    ground.addComponent<engine::BoxCollider>()->size = Vec3(400, 1, 400);
    SceneObject* parked = scene().instantiate("f16a_Dead_off", Vec3(100, 2, 100), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->getComponent<game::wwenemydead>(), nullptr);
    // The reference turns false once its object is destroyed, so the check after the frames is
    // valid even if the wreck has gone; the plain pointer would not tell.
    const engine::Ref<SceneObject> wreck = parked;
    frames(3 * 60, 0.02f);
    ASSERT_TRUE(wreck);
    EXPECT_NEAR(wreck->transform().position().y, 0.0f, 0.2f);  // resting on the ground
    EXPECT_NEAR(wreck->transform().position().x, 100.0f, 0.5f);
}

}  // namespace

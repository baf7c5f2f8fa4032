// Enemy fire on the helicopter: health, its label and bar, damage smoke, the hit overlay, being shot
// down, and the mission failing when every ammunition stock is spent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/flow/AllGUI.h"
#include "game/player/HitOverlay.h"
#include "game/player/PlayerControl.h"
#include "game/ui/AdScript.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GlobalGameState;

// Builds a small mission scene by hand, with the helicopter's PlayerControl wired to its health
// widgets, smoke, overlay and panels, then applies damage and checks what each of them shows. Most
// tests call the collision handler directly through hitBy, so a contact takes effect at once and
// without physics; one test fires a real projectile to cover the physics route. Health,
// ammunition, the time scale and the advertisement requests are static and outlive a scene, so the
// fixture or the test resets those it depends on.
class PlayerHitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        engine::Log::clearErrors();
        engine::Input::reset();
        engine::Settings::setStore(store.get());
        game::AdScript::requests().clear();
        game::GlobalEngine::currentScene = 1;
        // A fixed seed makes the random draws, such as which overlays a bullet lights, repeat from
        // run to run.
        engine::Random::seed(7);
        build();
    }
    void TearDown() override {
        // Settings holds only a raw pointer to the store, which dies with this fixture, so it is
        // detached here.
        engine::Settings::setStore(nullptr);
        engine::Time::setTimeScale(1);
        GlobalGameState::myhealth = GlobalGameState::maxHealth;
    }

    // The helicopter with its smoke, health bar and label, overlay and the panels hidden when it falls.
    void build() {
        // Also called again after setScene by the table test, so every pointer into the old scene
        // has to be replaced here.
        auto& s = engine.scene();
        auto* ctrl = s.create("_Touch Controller").addComponent<engine::TouchController>();
        auto* cam = s.create("Main Camera").addComponent<engine::Camera>();
        auto& hud = s.create("HUD");
        bar = s.create("HealthBar", &hud).addComponent<engine::UIImage>();
        bar->fillAmount = 0.8f;  // the full-health fill of this bar
        label = s.create("HealthPercent", &hud).addComponent<engine::UILabel>();
        overlay = s.create("HitOverlay", &hud).addComponent<game::HitOverlay>();
        failed = &s.create("LevelFailed", &hud);
        // Starts hidden, so a test that finds it active knows that the hit opened it.
        failed->setActive(false);
        hidden.clear();
        // The order matters: the four PlayerControl fields below take these objects by index.
        for (const char* name : {"Pause", "TouchControls", "SubControls", "WeaponButtons"})
            hidden.push_back(&s.create(name, &hud));

        heli = &s.create("Player");
        heli->transform().setPosition(Vec3(0, 60, 0));
        auto* body = heli->addComponent<engine::RigidBody>();
        // Without gravity or rotation the helicopter stays where the projectile test aims.
        body->useGravity = false;
        body->freezeRotation = true;
        heli->addComponent<engine::BoxCollider>()->size = Vec3(3, 2, 8);
        smoke = s.create("Smoke", heli).addComponent<engine::ParticleEmitter>();
        smoke->emit = false;
        pc = heli->addComponent<game::PlayerControl>();
        pc->healthVal = bar;
        pc->healthPer = label;
        pc->hittedGUI = overlay;
        pc->levlfailed = failed;
        pc->pausebutton = hidden[0];
        pc->touchcontrrrl = hidden[1];
        pc->subcontrolss = hidden[2];
        pc->guibuttons = hidden[3];

        auto* state = s.create("GameState").addComponent<GlobalGameState>();
        state->player = pc;
        state->cam = cam;
        state->ctrl = ctrl;
        // Gives the new components one frame before a test changes health or delivers a hit.
        frame();
    }
    void frame() { engine.frame(engine::Time::fixedDeltaTime()); }
    // A contact with an object of that name, as the physics step reports it.
    void hitBy(const std::string& name) {
        // Only the name and the other object are filled in. The name decides the damage, so
        // "bullet_enemy(Clone)" costs 15 while plain "bullet_enemy" costs nothing.
        SceneObject& o = engine.scene().create(name);
        engine::Collision c;
        c.other = &o;
        pc->onCollisionEnter(c);
        engine.scene().destroy(&o);
    }
    int litOverlays() const {
        int n = 0;
        // Each comparison adds 1 or 0, so an overlay counts as lit until it has faded out
        // completely.
        for (int i = 0; i < 5; ++i) n += overlay->opacity(i) > 0;
        return n;
    }

    // Declared before the engine so that it is destroyed after it.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    engine::Engine engine;
    engine::UIImage* bar = nullptr;
    engine::UILabel* label = nullptr;
    game::HitOverlay* overlay = nullptr;
    SceneObject* failed = nullptr;
    std::vector<SceneObject*> hidden;
    SceneObject* heli = nullptr;
    engine::ParticleEmitter* smoke = nullptr;
    game::PlayerControl* pc = nullptr;
};

TEST_F(PlayerHitTest, EachContactCostsWhatItsProjectileIsWorthAndRefreshesTheHud) {
    struct Case {
        float health;
        const char* by;
        float after;
        const char* text;
        bool smoke;
        float minEmission, maxEmission;
        int flash;  // 0 none, 1 bullet (one or two overlays), 2 rocket (all)
    };
    // The label drops the fraction instead of rounding: 1000 - 15 = 985 is 98.5 percent and reads
    // "98%", and 319 reads "31%". Smoke depends on the health left after the hit, with strict
    // limits at a third and a sixth of 1000.
    const Case cases[] = {
        {1000, "bullet_enemy(Clone)", 985, "98%", false, 0, 0, 1},
        {1000, "bullet_enemy air(Clone)", 985, "98%", false, 0, 0, 1},
        {1000, "bullet_rocket enemy(Clone)", 980, "98%", false, 0, 0, 2},
        {1000, "bullet_guidemissile enemy(Clone)", 980, "98%", false, 0, 0, 2},  // an attack helicopter's
        {1000, "Terrain", 1000, "100%", false, 0, 0, 0},            // no loss, but the label is refreshed
        {1000, "bullet_enemy", 1000, "100%", false, 0, 0, 0},       // only copies of the template count
        {334, "bullet_enemy(Clone)", 319, "31%", true, 20, 40, 1},  // below a third
        {340, "bullet_enemy(Clone)", 325, "32%", true, 20, 40, 1},
        {348, "bullet_enemy(Clone)", 333, "33%", true, 20, 40, 1},          // 333 is below 333.33
        {349, "bullet_enemy(Clone)", 334, "33%", false, 0, 0, 1},           // 334 is not
        {170, "bullet_rocket enemy(Clone)", 150, "15%", true, 50, 100, 2},  // below a sixth
        {180, "bullet_rocket enemy(Clone)", 160, "16%", true, 50, 100, 2},
        {187, "bullet_rocket enemy(Clone)", 167, "16%", true, 20, 40, 2},  // 167 is not below 166.67
        {200, "bullet_rocket enemy(Clone)", 180, "18%", true, 20, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.by) + " at " + std::to_string(c.health));
        // A fresh scene for each row, because smoke stays on once started and overlays take time
        // to fade.
        engine.setScene(std::make_unique<engine::Scene>("mission"));
        build();
        // Set after build, whose frame has already run, so the hit is the next thing to act on
        // this value.
        GlobalGameState::myhealth = c.health;
        hitBy(c.by);
        EXPECT_FLOAT_EQ(GlobalGameState::myhealth, c.after);
        EXPECT_EQ(label->text, c.text);
        // The bar is full at 0.8, not at 1, so health scales that fill: 985 gives 0.8 * 0.985 =
        // 0.788.
        EXPECT_NEAR(bar->fillAmount, 0.8f * c.after / 1000, 1e-6f);
        EXPECT_EQ(smoke->emit, c.smoke);
        // Rows without smoke carry 0, 0 only as fillers, so the emission range is compared only
        // when smoke is expected.
        if (c.smoke) {
            EXPECT_EQ(smoke->minEmission, c.minEmission);
            EXPECT_EQ(smoke->maxEmission, c.maxEmission);
        }
        const int lit = litOverlays();
        const bool flashRight = c.flash == 0 ? lit == 0 : c.flash == 1 ? (lit == 1 || lit == 2) : lit == 5;
        EXPECT_TRUE(flashRight) << lit << " overlays lit";
        // Removal takes effect in a frame, so one is run before checking that the helicopter
        // survived.
        frame();
        EXPECT_FALSE(failed->activeSelf());
        EXPECT_TRUE(engine.scene().find("Player"));
    }
}

TEST_F(PlayerHitTest, SmokeOnceStartedIsNeverSwitchedOffAndHeavierSmokeStays) {
    GlobalGameState::myhealth = 150;
    hitBy("bullet_enemy(Clone)");  // 135: heavy smoke
    ASSERT_TRUE(smoke->emit);
    EXPECT_EQ(smoke->maxEmission, 100);
    hitBy("Terrain");  // no loss: heavy smoke unchanged
    EXPECT_TRUE(smoke->emit);
    EXPECT_EQ(smoke->maxEmission, 100);
    GlobalGameState::myhealth = 900;  // not reachable in a mission, but nothing turns the smoke off
    hitBy("bullet_enemy(Clone)");
    EXPECT_TRUE(smoke->emit);
    // 900 - 15 = 885 is above both smoke limits, so this hit leaves the heavy range of 50 to 100
    // as it was.
    EXPECT_EQ(smoke->minEmission, 50);
}

TEST_F(PlayerHitTest, ShotDownShowsTheFailedPanelHidesTheControlsAndRemovesTheHelicopter) {
    GlobalGameState::myhealth = 10;
    hitBy("bullet_rocket enemy(Clone)");
    // Health is not held at zero: 10 - 20 gives -10. The label shows a fixed "0 %", with a space
    // the other percentages lack.
    EXPECT_FLOAT_EQ(GlobalGameState::myhealth, -10);
    EXPECT_EQ(label->text, "0 %");
    EXPECT_TRUE(failed->activeSelf());
    for (SceneObject* o : hidden) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_LE(bar->fillAmount, 0.0f);
    EXPECT_TRUE(smoke->emit);
    EXPECT_EQ(smoke->maxEmission, 100);
    // The helicopter is only marked for removal here, so pc is still valid for the second hit
    // below.
    EXPECT_TRUE(engine.scene().isPendingDestroy(heli));

    // Hits may still arrive before the removal; each runs the same steps again.
    hitBy("bullet_enemy(Clone)");
    EXPECT_FLOAT_EQ(GlobalGameState::myhealth, -25);
    EXPECT_EQ(label->text, "0 %");

    frame();
    EXPECT_FALSE(engine.scene().find("Player", true));
    // It does not go through the outcome screens: time runs on and no advertisement is asked for.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // This sets being shot down apart from running out of ammunition, which goes through AllGUI
    // and does request an advertisement.
    EXPECT_TRUE(game::AdScript::requests().empty());
}

TEST_F(PlayerHitTest, EnemyBulletStrikingTheHelicopterInFlightCostsFifteen) {
    auto& s = engine.scene();
    SceneObject& shot = s.create("bullet_enemy(Clone)");
    // Starts 20 units behind the centre of a box that reaches 4 units back. At 200 units per
    // second and 0.02 s steps it moves 4 units a step, so it arrives well within the 20 frames
    // allowed.
    shot.transform().setPosition(Vec3(0, 60, -20));
    auto* body = shot.addComponent<engine::RigidBody>();
    body->useGravity = false;
    body->mass = 0.1f;
    body->continuousCollision = true;
    shot.addComponent<engine::SphereCollider>()->radius = 0.2f;
    body->setVelocity(Vec3(0, 0, 200));
    // Stops at the first loss of health, so a later contact of the same projectile cannot change
    // the expected 985.
    for (int i = 0; i < 20 && GlobalGameState::myhealth == 1000; ++i) frame();
    EXPECT_FLOAT_EQ(GlobalGameState::myhealth, 985);
    EXPECT_EQ(label->text, "98%");
}

TEST_F(PlayerHitTest, OutOfAmmunitionFailsTheMissionOnceThroughTheScreens) {
    // A mission's screen controller on "UI Root".
    auto& s = engine.scene();
    s.create("Ads").addComponent<game::AdScript>();
    auto* screens = s.create("UI Root").addComponent<game::AllGUI>();
    // Lets the two new components start before their state is overwritten below.
    frame();
    engine::Time::setTimeScale(1);  // the opening panel has been dismissed
    screens->currentState = game::AllGUI::GameState::InGame;
    // Drops whatever was requested during startup, so that only requests from the failure are
    // counted.
    game::AdScript::requests().clear();

    struct Case {
        int bullets, rockets, guided;
        bool fails;
    };
    // The failing row must come last, since nothing puts the screens back to InGame. In the other
    // rows a single round of one kind keeps the mission going; in the last, a guided count of -1
    // counts as spent just as 0 does.
    for (const Case c :
         {Case{1, 0, 0, false}, Case{0, 1, 0, false}, Case{0, 0, 1, false}, Case{0, 0, -1, true}}) {
        GlobalGameState::c_bulletCount = c.bullets;
        GlobalGameState::c_missileCount = c.rockets;
        GlobalGameState::c_guideMissileCount = c.guided;
        frame();
        EXPECT_EQ(screens->currentState != game::AllGUI::GameState::InGame, c.fails)
            << c.bullets << " " << c.rockets << " " << c.guided;
    }
    for (int i = 0; i < 5; ++i) frame();  // still out of ammunition: not reported again
    int failAds = 0;
    // Counts requests of this one kind, so others made on the way do not matter.
    for (const auto& r : game::AdScript::requests()) failAds += r == "ShowAdLevelFailORExitORLoading";
    EXPECT_EQ(failAds, 1);
}

TEST_F(PlayerHitTest, OverlayFlashesAndFadesInGameTime) {
    overlay->RocketFlash();
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(overlay->opacity(i), 0.5f);
    for (int i = 0; i < 5; ++i) engine.frame(0.25f);  // 1.25 s of game time
    // The fade is linear at 0.2 per second: 1.25 s takes 0.5 down to 0.25, and a full flash lasts
    // 2.5 s.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(overlay->opacity(i), 0.25f, 1e-4f);
    engine::Time::setTimeScale(0);  // frozen: no fade
    engine.frame(0.25f);
    EXPECT_NEAR(overlay->opacity(0), 0.25f, 1e-4f);
    engine::Time::setTimeScale(1);
    // Another 1.5 s is more than the 1.25 s that the remaining 0.25 needs.
    for (int i = 0; i < 6; ++i) engine.frame(0.25f);
    EXPECT_EQ(litOverlays(), 0);

    // A bullet lights one or two of the five, at full strength.
    for (int k = 0; k < 20; ++k) {
        // The choice is random, so it is repeated 20 times to check the one-or-two rule on more
        // than one draw.
        overlay->BulletFlash();
        const int lit = litOverlays();
        EXPECT_TRUE(lit >= 1 && lit <= 2);
        for (int i = 0; i < 5; ++i) {
            if (overlay->opacity(i) > 0) {
                EXPECT_FLOAT_EQ(overlay->opacity(i), 0.5f);
            }
        }
        // 11 frames of 0.25 s are 2.75 s, so every overlay is dark again and the next round counts
        // only its own flash.
        for (int i = 0; i < 11; ++i) engine.frame(0.25f);  // faded out after 2.5 s
    }
}

TEST_F(PlayerHitTest, TheFlashShowsOnceOverTheWholeScreenAndOnlyTintsWhileHitsKeepComing) {
    engine::NullDraw2D draw;
    engine::Draw2D::setCurrent(&draw);
    overlay->BulletFlash();
    EXPECT_FLOAT_EQ(overlay->shownAlpha(), 1.0f);
    draw.resetCount();
    overlay->onGUI();
    EXPECT_EQ(draw.drawCount(), 1);  // one image, however many overlays are lit: no strips, no seams
    for (int i = 0; i < 5; ++i) engine.frame(0.25f);
    EXPECT_NEAR(overlay->shownAlpha(), 0.5f, 1e-4f);  // fading smoothly with the opacities

    // Hits that keep coming: a gentle tint, not a red screen.
    for (int i = 0; i < 6; ++i) {
        overlay->RocketFlash();
        engine.frame(0.25f);
    }
    EXPECT_LE(overlay->shownAlpha(), game::HitOverlay::kSteadyAlpha);
    for (int i = 0; i < 20; ++i) engine.frame(0.25f);
    overlay->BulletFlash();
    EXPECT_FLOAT_EQ(overlay->shownAlpha(), 1.0f);  // a lone hit after a lull flashes in full again
    engine::Draw2D::setCurrent(nullptr);
}

}  // namespace

// The launchers on tiny scenes: rate of fire, mission ammunition by launcher name, the display, the
// spread volley, lock-on and its loss, reload and the barrel spin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/GuiText.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/widgets/UILabel.h"
#include "game/core/GlobalGameState.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/LeaveBullets.h"
#include "game/weapons/LeavesBullets2.h"
#include "game/weapons/MoverBullet.h"
#include "game/weapons/MoverMYMissile.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponLauncher.h"
#include "tests/game/weapons/WeaponScene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::GlobalGameState;
using game::WeaponLauncher;

// Drives the launchers through scripted scenes and checks what they leave behind: spawned copies,
// static mission counters, display labels, lock target, magazine and reload state. A test builds a
// launcher, often under a player rack, runs frames so that the fire interval or lock delay passes,
// then calls Shoot and reads the results. Shots spend the mission counters only for launchers two
// levels below "Player", which is why the rack mirrors that hierarchy. The counters are static and
// outlive a scene, so they are set again before each test, and tests that swap the scene must hand
// it the templates again.
class LauncherTest : public weapontest::WeaponScene {
  protected:
    void SetUp() override {
        WeaponScene::SetUp();
        // Both templates carry a mover and no rigid body; the test that measures launch force
        // therefore adds its own template with a body.
        templates.add("shot", [](SceneObject& o) { o.addComponent<game::MoverBullet>(); });
        templates.add("guided", [](SceneObject& o) { o.addComponent<game::MoverMYMissile>(); });
        GlobalGameState::c_bulletCount = 100;
        GlobalGameState::c_missileCount = 100;
        GlobalGameState::c_guideMissileCount = 100;
    }

    // A launcher on its own (not under "Player": no mission ammunition) with `muzzles` muzzles.
    WeaponLauncher& launcher(const std::string& name, int muzzles, SceneObject* parent = nullptr) {
        SceneObject& o = scene().create(name, parent);
        auto* w = o.addComponent<WeaponLauncher>();
        w->Shell = {"shot"};
        // Muzzles stand one unit apart along x and one unit ahead of the launcher. They are
        // children of the launcher, so they follow its position and rotation.
        for (int i = 0; i < muzzles; ++i) {
            SceneObject& m = scene().create("muzzle" + std::to_string(i), &o);
            m.transform().setLocalPosition(Vec3(static_cast<float>(i), 0, 1));
            w->ShellOuter.emplace_back(&m);
        }
        return *w;
    }

    // The helicopter's weapon rack: Player/weapon/<name>, and the display on "GUI".
    struct Rack {
        // The scene owns these objects. A Rack is usable only until the next setScene, so tests
        // that loop over scenes build a new one each time.
        SceneObject* player;
        game::LeaveBullets* display;
        engine::UILabel* labels[3];
    };
    Rack rack() {
        Rack r{};
        r.player = &scene().create("Player");
        scene().create("weapon", r.player);
        SceneObject& gui = scene().create("GUI");
        r.display = gui.addComponent<game::LeaveBullets>();
        // Label order is bullets, missiles, guided missiles. CounterCase::label indexes this array
        // from 0, while the display's SetBulletCount numbers its slots from 1.
        for (int i = 0; i < 3; ++i) {
            SceneObject& l = scene().create("label" + std::to_string(i), &gui);
            r.labels[i] = l.addComponent<engine::UILabel>();
        }
        r.display->bulletText = r.labels[0];
        r.display->missileText = r.labels[1];
        r.display->guideMissileText = r.labels[2];
        return r;
    }
};

// Time advances in steps of 1/16 s and Shoot is called after each one. At frame 2 exactly 0.125 s
// have passed, which is not enough; frame 3 fires, and the pattern repeats every three frames
// instead of every two.
TEST_F(LauncherTest, RateOfFireIsStrictlyGreaterThanTheInterval) {
    WeaponLauncher& w = launcher("Gun", 1);
    w.FireRate = 0.125f;  // whole binary fractions, so "exactly one interval later" is exact
    w.InfinityAmmo = true;
    std::vector<int> shotFrames;
    for (int f = 1; f <= 12; ++f) {
        const int before = copies("shot");
        frame(1 / 16.f);  // the launcher wakes in the first frame
        w.Shoot();
        if (copies("shot") > before) shotFrames.push_back(f);
    }
    // First shot once 0.125 s have passed since creation time 0 (t = 3/16); t = 5/16 is exactly one
    // interval after it and does not fire.
    EXPECT_EQ(shotFrames, (std::vector<int>{3, 6, 9, 12}));
    // Refused calls are counted too: 12 calls, of which four fired.
    EXPECT_EQ(w.shootCalls, 12);
}

TEST_F(LauncherTest, ShotsWhilePausedAreRefusedAfterAtMostOne) {
    WeaponLauncher& w = launcher("Gun", 1);
    w.InfinityAmmo = true;
    // Half a second of running time gets past the first interval, so one shot is already due when
    // the pause begins. With the clock standing still no second interval can pass, and the other
    // nine calls are refused.
    frames(30);
    engine::Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i) {
        w.Shoot();
        frame();
    }
    // The time scale is set through a static call, not on this scene, so it goes back to 1 before
    // the test ends.
    engine::Time::setTimeScale(1);
    EXPECT_EQ(copies("shot"), 1);
}

// Each launcher name spends its own mission counter, one per projectile, never below 0, and refreshes
// its display slot.
struct CounterCase {
    const char* name;
    // Points at the static counter itself, so the loop can set the start value and read back what
    // the shot left.
    int* counter;
    int label;
    int muzzles;
    int start;
    // Copies in the scene after the first shot. It can exceed the start value: a launcher with
    // ammunition left fires its whole set of muzzles, and the counter stops at 0.
    int spawned;
    int left;
    // Separate from spawned, because a launcher without muzzles still uses up one round of its
    // magazine while creating nothing and leaving the mission counter alone.
    bool shotTaken;  // one shot left the magazine
};

// Worked through for the missile case: the counter starts at 2 and three muzzles fire, so it goes
// 2, 1, 0 and stays at 0 for the third projectile. The magazine loses one round per shot, 10 to 9,
// however many muzzles fired.
TEST_F(LauncherTest, MissionCountersFallByOnePerProjectileAndNeverBelowZero) {
    const CounterCase cases[] = {
        {"Bullet", &GlobalGameState::c_bulletCount, 0, 2, 1, 2, 0, true},  // the last shot spawns two
        {"Bullet", &GlobalGameState::c_bulletCount, 0, 2, 5, 2, 3, true},
        {"Missile", &GlobalGameState::c_missileCount, 1, 3, 2, 3, 0, true},
        {"GuideMissile", &GlobalGameState::c_guideMissileCount, 2, 2, 1, 1, 0, true},  // muzzle 0 only
        {"Bullet", &GlobalGameState::c_bulletCount, 0, 2, 0, 0, 0, false},             // empty: refused
        {"Bullet", &GlobalGameState::c_bulletCount, 0, 0, 5, 0, 5,
         true},  // no muzzles: a shot, nothing fired
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " starting at " + std::to_string(c.start));
        // A new scene per case makes the copy count start from zero. The template source is set on
        // the scene, so it has to be set again after the swap.
        engine.setScene(std::make_unique<engine::Scene>("mission"));
        scene().setTemplateSource(&templates);
        Rack r = rack();
        WeaponLauncher& w = launcher(c.name, c.muzzles, r.player->find("weapon"));
        if (std::string(c.name) == "GuideMissile") w.Shell = {"guided"};
        *c.counter = c.start;
        frames(10);  // past the first interval
        // A marker no counter can produce. If it is still there after the shot, the launcher did
        // not refresh the slot, which is expected when nothing was spawned.
        r.labels[c.label]->text = "?";
        w.Shoot();
        EXPECT_EQ(copies(w.Shell.name), c.spawned);
        EXPECT_EQ(*c.counter, c.left);
        EXPECT_EQ(r.labels[c.label]->text, c.spawned > 0 ? std::to_string(c.left) : "?");
        EXPECT_EQ(w.Ammo, c.shotTaken ? 9 : 10);
        frames(10);
        w.Shoot();  // a counter at 0 refuses every later shot
        // With ammunition left the second shot may well fire, as in the case that goes from 5 to
        // 3, so the copy count is compared only for counters that reached 0.
        if (c.left == 0) {
            EXPECT_EQ(copies(w.Shell.name), c.spawned);
        }
        EXPECT_GE(*c.counter, 0);
    }
}

// The launch force is the vector from launcher to aim point times ShellOutForce, so a distant aim
// point gives a faster projectile. With mass 2 the open sky at 1000 units gives about 100 units
// per second, the cliff at 50 only about a tenth of the distance left to it.
TEST_F(LauncherTest, HelicopterGunAimsThroughTheCrosshairWithForceGrowingWithTheAimDistance) {
    templates.add("slug", [](SceneObject& o) {
        auto* b = o.addComponent<engine::RigidBody>();
        b->useGravity = false;
        b->mass = 2;
    });
    struct Case {
        bool cliff;
        float aimDistance;  // from the camera along the ray
    };
    for (const Case c : {Case{true, 50}, Case{false, 1000}}) {
        SCOPED_TRACE(c.cliff ? "cliff" : "open sky");
        engine.setScene(std::make_unique<engine::Scene>("aim"));
        scene().setTemplateSource(&templates);
        SceneObject& cam = scene().create("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<engine::Camera>();
        Rack r = rack();
        r.player->transform().setPosition({0, -1, 10});  // in front of the camera: its hull is not a target
        // The hull lies across the view ray about 7 units from the camera. If the aim ray stopped
        // there, the aim point would be far too near and the velocity check would fail.
        r.player->addComponent<engine::SphereCollider>()->radius = 3;
        auto* crosshair = r.player->addComponent<game::Crosshair>();
        // Without a texture the aim point is still off the screen centre, by H/30 on each axis, so
        // the ray runs slightly oblique. The expected values below have to follow that ray and not
        // the camera's forward axis.
        crosshair->crosshairTexture = "";
        WeaponLauncher& w = launcher("Bullet", 1, r.player->find("weapon"));
        w.Shell = {"slug"};
        w.ShellOutForce = 10;
        if (c.cliff) {
            SceneObject& cliff = place("cliff", {0, 0, 50});
            cliff.addComponent<engine::BoxCollider>()->size = Vec3(400, 400, 0.01f);
        }
        frames(10);
        const engine::Ray ray = cam.getComponent<engine::Camera>()->screenPointToRay(crosshair->AimPoint());
        w.Shoot();
        SceneObject* slug = scene().find("slug(Clone)");
        ASSERT_NE(slug, nullptr);
        // The choice of origin is measurable: towards the cliff the aim is about 40 units long in
        // z from the launcher but 39 from the muzzle, a gap of 2.5% against the 2% tolerance
        // below.
        const Vec3 from = w.transform().position();  // the aim is taken from the launcher, not the muzzle
        engine.frame(0.02f);                         // one physics step
        const Vec3 v = slug->getComponent<engine::RigidBody>()->velocity();
        // Force = aim × 10 over 0.02 s on 2 units of mass: velocity = aim × 0.1.
        Vec3 aimPoint = ray.origin + engine::math::normalized(ray.direction) * c.aimDistance;
        // The oblique ray meets the plane z = 50 a little more than 50 units out. The point is
        // found by scaling the ray until its z reaches 50, which replaces the one taken from
        // aimDistance.
        if (c.cliff) aimPoint = ray.origin + ray.direction * ((50 - ray.origin.z) / ray.direction.z);
        const Vec3 expected = (aimPoint - from) * 0.1f;
        EXPECT_LT(glm::length(v - expected), 0.02f * glm::length(expected));
        EXPECT_LT(glm::length(slug->transform().forward() - engine::math::normalized(expected)), 1e-3f);
    }
}

TEST_F(LauncherTest, LaunchersOffTheHelicopterSpendNoMissionAmmunition) {
    WeaponLauncher& w = launcher("Bullet", 2);  // named like the gun, but not two levels below "Player"
    // A mission gun would also spawn two from a counter of 1, so the copy count alone proves
    // little here. The counter still standing at 1 is the telling check.
    GlobalGameState::c_bulletCount = 1;
    frames(10);
    w.Shoot();
    EXPECT_EQ(copies("shot"), 2);
    EXPECT_EQ(GlobalGameState::c_bulletCount, 1);
}

TEST_F(LauncherTest, DisplayShowsTheCountersAndIgnoresUnknownSlots) {
    GlobalGameState::c_bulletCount = 1200;
    GlobalGameState::c_missileCount = 300;
    GlobalGameState::c_guideMissileCount = 50;
    Rack r = rack();
    frame();
    EXPECT_EQ(r.labels[0]->text, "1200");
    EXPECT_EQ(r.labels[1]->text, "300");
    EXPECT_EQ(r.labels[2]->text, "50");
    // The counters change without a shot or a call to the display, so the labels go stale on
    // purpose. Any slot that is refreshed afterwards gives itself away by its new value.
    GlobalGameState::c_bulletCount = 7;
    GlobalGameState::c_missileCount = 8;
    GlobalGameState::c_guideMissileCount = 9;
    r.display->SetBulletCount(4, 123);
    r.display->SetBulletCount(0, 123);
    EXPECT_EQ(r.labels[0]->text, "1200");
    EXPECT_EQ(r.labels[1]->text, "300");
    EXPECT_EQ(r.labels[2]->text, "50");
    // Slot 2 is the missile label, index 1 here. It turns from 300 to 8, the current counter, and
    // the 123 passed in is not shown.
    r.display->SetBulletCount(2, 123);  // shows the counter, not the argument
    EXPECT_EQ(r.labels[1]->text, "8");
}

TEST_F(LauncherTest, LegacyDisplayShowsTheStartingAmmunitionAndIsNotRefreshedByShots) {
    GlobalGameState::c_bulletCount = 1500;
    GlobalGameState::c_missileCount = 500;
    GlobalGameState::c_guideMissileCount = 100;
    SceneObject& hud = scene().create("legacy display");
    auto* legacy = hud.addComponent<game::LeavesBullets2>();
    engine::GuiText* texts[3];
    for (int i = 0; i < 3; ++i) texts[i] = scene().create("text", &hud).addComponent<engine::GuiText>();
    legacy->bulletText = texts[0];
    legacy->MediummissileText = texts[1];
    legacy->MediumguideMissileText = texts[2];
    // Both displays exist in the same scene, so a single shot shows the difference: two muzzles
    // take 1500 to 1498, the rack's label follows and the older text keeps its starting value.
    Rack r = rack();
    WeaponLauncher& w = launcher("Bullet", 2, r.player->find("weapon"));
    frames(10);
    EXPECT_EQ(texts[0]->text, "1500");
    EXPECT_EQ(texts[1]->text, "500");
    EXPECT_EQ(texts[2]->text, "100");
    w.Shoot();
    EXPECT_EQ(GlobalGameState::c_bulletCount, 1498);
    EXPECT_EQ(r.labels[0]->text, "1498");
    EXPECT_EQ(texts[0]->text, "1500");
}

TEST_F(LauncherTest, SpreadVolleyFiresFromBothOutletsCloseToTheNoseAndSpendsNoAmmunition) {
    Rack r = rack();
    WeaponLauncher& w = launcher("Bullet", 0, r.player->find("weapon"));
    w.Shell = {};
    w.pl = true;
    w.Missile = {"shot"};
    // Three projectiles per outlet: with the two outlets below the volley counts six.
    w.NumBullet = 3;
    w.Spread = 10;
    // Turned away from the world's z axis so that a volley flying along world forward instead of
    // the launcher's nose would miss the bound below by a wide margin.
    w.object().transform().setRotation(engine::math::euler(0, 90, 0));  // nose along +x
    for (int i = 0; i < 2; ++i) {
        SceneObject& outlet = scene().create("outlet" + std::to_string(i), &w.object());
        w.MissileOuter.emplace_back(&outlet);
    }
    GlobalGameState::c_bulletCount = 5;
    frames(10);
    w.Shoot();
    EXPECT_EQ(copies("shot"), 6);
    EXPECT_EQ(GlobalGameState::c_bulletCount, 5);
    int checked = 0;
    scene().forEach([&](SceneObject& o) {
        if (o.name() != "shot(Clone)") return;
        auto* mover = o.getComponent<game::MoverBullet>();
        EXPECT_EQ(mover->Owner.get(), r.player);  // the launcher's owner: the helicopter
        const float off = glm::length(o.transform().forward() - Vec3(1, 0, 0));
        // The bound allows an offset of 10 × 0.002 = 0.02 on each of three axes. The longest such
        // offset is the diagonal, √3 × 0.02, about 0.035; the extra 1e-4 absorbs rounding.
        EXPECT_LE(off, std::sqrt(3.0f) * 10 * 0.002f + 1e-4f);
        ++checked;
    });
    EXPECT_EQ(checked, 6);
}

// Each decoy fails on one rule: "far" is in the cone but not nearest, "outOfCone" is nearer at
// about 72 units but too far off the axis, "outOfRange" is dead ahead at 250, and "friend" is
// closest of all but lacks the tag. "near", at about 100 units and cosine 0.995, is what remains.
TEST_F(LauncherTest, SeekerLocksTheNearestEnemyInTheConeAfterTheLockDelay) {
    WeaponLauncher& w = launcher("GuideMissile", 1);
    w.Seeker = true;
    auto enemy = [&](const char* name, Vec3 pos, const char* tag = "Enemy") -> SceneObject& {
        SceneObject& o = place(name, pos);
        o.setTag(tag);
        return o;
    };
    enemy("far", {0, 0, 150});
    SceneObject& near = enemy("near", {10, 0, 100});
    enemy("outOfCone", {60, 0, 40});  // nearer, cosine 0.55
    enemy("outOfRange", {0, 0, 250});
    enemy("friend", {0, 0, 20}, "Untagged");
    frames(60);  // 1 s: still inside the lock delay after the start
    EXPECT_FALSE(w.Target);
    frames(70);
    EXPECT_EQ(w.Target.get(), &near);

    // A nearer enemy flying into the cone takes the lock over.
    SceneObject& nearer = enemy("nearer", {0, 0, 50});
    // One frame is enough: the delay applies to gaining a lock from nothing, not to moving an
    // existing one to a closer enemy.
    frame();
    EXPECT_EQ(w.Target.get(), &nearer);

    // Out of range: the lock is lost and the delay restarts, even with other enemies in the cone.
    nearer.transform().setPosition({0, 0, 500});
    near.transform().setPosition({0, 0, 300});
    // With the tag gone and the other two out of range no candidate is left, so the target must
    // become empty. When "near" returns at 100 units it has to wait out the delay again: not
    // locked after 1 s, locked after about 2.2 s.
    scene().find("far")->setTag("Untagged");
    frame();
    EXPECT_FALSE(w.Target);
    near.transform().setPosition({0, 0, 100});
    frames(60);
    EXPECT_FALSE(w.Target);
    frames(70);
    EXPECT_EQ(w.Target.get(), &near);
}

TEST_F(LauncherTest, CandidateExactlyOnTheConeEdgeIsLockedAndDroppedInTheSameFrame) {
    WeaponLauncher& w = launcher("GuideMissile", 1);
    w.Seeker = true;
    SceneObject& edge = place("edge", {6, 0, 8});  // cosine 0.8 exactly
    edge.setTag("Enemy");
    // About 2.2 s, past the lock delay, so the empty target is not simply a lock still waiting.
    frames(130);
    EXPECT_FALSE(w.Target);
    // The drop restarted the delay: a second enemy well inside the cone waits it out.
    SceneObject& ahead = place("ahead", {0, 0, 30});
    ahead.setTag("Enemy");
    // Had the edge enemy just been ignored, the delay would already be over and "ahead" would be
    // locked in this frame. An empty target shows that the lock was made and dropped, which
    // started the delay anew.
    frame();
    EXPECT_FALSE(w.Target);
}

// Keeps what the GUI pass drew.
class RecordingDraw2D : public engine::Draw2D {
  public:
    struct Image {
        std::string texture;
        engine::Rect rect;
    };
    // Kept in drawing order, since the test identifies markers by index. Nothing empties it
    // between passes, so it must be cleared before recording again.
    std::vector<Image> images;
    void rect(const engine::Rect&, const engine::Vec4&) override {}
    void image(const engine::Texture& tex, const engine::Rect& r, const engine::Vec4&, const engine::Rect&,
               float) override {
        images.push_back({tex.name(), r});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
};

TEST_F(LauncherTest, MarkersShowTheLockAndEveryLockableEnemyAtItsScreenPoint) {
    SceneObject& cam = scene().create("Main Camera");
    cam.setTag("MainCamera");
    auto* camera = cam.addComponent<engine::Camera>();
    engine::TextureLibrary::instance().add(engine::Texture::solid("test lock-on", engine::Vec4(1), 32, 32));
    // Size differs from the other texture and between its own sides, so the half sizes 24 and 20
    // checked below cannot match by accident.
    engine::TextureLibrary::instance().add(engine::Texture::solid("test locked", engine::Vec4(1), 48, 40));
    WeaponLauncher& w = launcher("GuideMissile", 1);
    w.Seeker = true;
    w.TargetLockOnTexture = "test lock-on";
    w.TargetLockedTexture = "test locked";
    SceneObject& locked = place("locked", {0, 0, 100});
    locked.setTag("Enemy");
    place("near the cone's edge", {6.614f, 0, 7.5f}).setTag("Enemy");  // cosine 0.75: marked, not lockable
    place("beyond the lock", {0, 0, 250}).setTag("Enemy");
    // Cosine about 0.1. Like the enemy at 250 units it gets no marker, which leaves three images:
    // two for the locked target and one for the enemy near the cone's edge.
    place("far off the axis", {10, 0, 1}).setTag("Enemy");
    frames(130);
    ASSERT_EQ(w.Target.get(), &locked);

    RecordingDraw2D rec;
    engine::Draw2D::setCurrent(&rec);
    w.onGUI();
    // The recorder is a local object, so it is taken out of the static slot straight after the
    // pass; otherwise later drawing would reach it after the test returned.
    engine::Draw2D::setCurrent(nullptr);
    ASSERT_EQ(rec.images.size(), 3u);
    EXPECT_EQ(rec.images[0].texture, "test locked");
    EXPECT_EQ(rec.images[1].texture, "test lock-on");  // the locked target gets both
    EXPECT_EQ(rec.images[2].texture, "test lock-on");
    // Centred on the screen projection, flipped to GUI coordinates, at the texture's own size.
    const Vec3 sp = camera->worldToScreenPoint(locked.transform().position());
    const engine::Rect& r = rec.images[0].rect;
    EXPECT_FLOAT_EQ(r.w, 48);
    EXPECT_FLOAT_EQ(r.h, 40);
    EXPECT_NEAR(r.x + 24, sp.x, 1e-3f);
    EXPECT_NEAR(r.y + 20, 720 - sp.y, 1e-3f);

    // The lock is still held, so an empty recording can only come from the switch.
    w.ShowHUD = false;
    rec.images.clear();
    engine::Draw2D::setCurrent(&rec);
    w.onGUI();
    engine::Draw2D::setCurrent(nullptr);
    EXPECT_TRUE(rec.images.empty());
}

TEST_F(LauncherTest, GuidedMissileCarriesTheLockedTarget) {
    Rack r = rack();
    WeaponLauncher& w = launcher("GuideMissile", 1, r.player->find("weapon"));
    w.Shell = {"guided"};
    w.Seeker = true;
    SceneObject& enemy = place("enemy", {0, 0, 100});
    enemy.setTag("Enemy");
    frames(130);
    ASSERT_EQ(w.Target.get(), &enemy);
    w.Shoot();
    SceneObject* m = scene().find("guided(Clone)");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getComponent<game::MoverMYMissile>()->Target.get(), &enemy);
    EXPECT_EQ(GlobalGameState::c_guideMissileCount, 99);
}

TEST_F(LauncherTest, EmptyMagazineReloadsDropsTheLockAndRefills) {
    WeaponLauncher& w = launcher("GuideMissile", 1);
    w.Shell = {"guided"};
    // Magazine and refill size are set together: the first gives the two shots below, the second
    // the count after the reload.
    w.Ammo = w.AmmoMax = 2;
    w.ReloadTime = 1;
    w.Seeker = true;
    SceneObject& enemy = place("enemy", {0, 0, 100});
    enemy.setTag("Enemy");
    frames(130);
    ASSERT_TRUE(w.Target);
    w.Shoot();
    frames(10);
    w.Shoot();
    EXPECT_EQ(w.Ammo, 0);
    EXPECT_EQ(copies("guided"), 2);
    // The reload starts in the frame step after the last shot, not inside Shoot, and the same step
    // drops the lock.
    frame();
    EXPECT_TRUE(w.Reloading);
    EXPECT_FALSE(w.Target);
    // Counts down from 1 to 0 as the share of the reload still to go: 30 frames into a reload of
    // 60 it stands at 0.5, and the 31 frames after that carry it past the end.
    EXPECT_NEAR(w.ReloadingProcess, 1.0f, 0.02f);
    w.Shoot();  // nothing in the magazine
    EXPECT_EQ(copies("guided"), 2);
    frames(30);
    EXPECT_TRUE(w.Reloading);
    EXPECT_NEAR(w.ReloadingProcess, 0.5f, 0.02f);
    frames(31);
    EXPECT_FALSE(w.Reloading);
    EXPECT_EQ(w.Ammo, 2);
    w.Shoot();
    EXPECT_EQ(copies("guided"), 3);
}

// An enemy's gun between bursts rests in the frame steps; a shot wakes it, and the shot that empties the
// magazine still starts the reload, which refills it on time.
TEST_F(LauncherTest, AnIdleGunRestsUntilAShotAndStillReloadsAfterItsLast) {
    WeaponLauncher& w = launcher("Gun", 1);
    w.Ammo = w.AmmoMax = 2;
    w.ReloadTime = 1;
    // No interval to wait for, so five frames between the shots are enough.
    w.FireRate = 0;
    frames(5);
    EXPECT_TRUE(w.resting());
    w.Shoot();
    // Shoot itself has to wake the launcher. The reload begins in a frame step, and a launcher
    // still resting after its last round would not get one.
    EXPECT_FALSE(w.resting());
    frames(5);
    EXPECT_TRUE(w.resting());
    EXPECT_EQ(w.Ammo, 1);
    w.Shoot();
    EXPECT_EQ(w.Ammo, 0);
    frame();
    EXPECT_TRUE(w.Reloading);
    EXPECT_FALSE(w.resting());
    // With the frame that began the reload this is just short of the full second, so the gun must
    // still be reloading; two more frames take it over the line.
    frames(59);
    EXPECT_TRUE(w.Reloading);
    frames(2);
    EXPECT_FALSE(w.Reloading);
    EXPECT_EQ(w.Ammo, 2);
    EXPECT_TRUE(w.resting());
    EXPECT_EQ(copies("shot"), 2);
}

TEST_F(LauncherTest, InfiniteAmmunitionEmptiesTheMagazineForAFrameAndDropsTheLock) {
    WeaponLauncher& w = launcher("Gun", 1);
    w.InfinityAmmo = true;
    w.Seeker = true;
    place("enemy", {0, 0, 100}).setTag("Enemy");
    frames(130);
    ASSERT_TRUE(w.Target);
    // One shot is enough to enter the reload state, although the ammunition is infinite. The lock
    // goes with it, so a seeker set up this way has to lock again after firing.
    w.Shoot();
    frame();
    EXPECT_FALSE(w.Target);
    EXPECT_TRUE(w.Reloading);
}

TEST_F(LauncherTest, ShotSpinsTheTorqueObjectAndTheSpinDiesAway) {
    WeaponLauncher& w = launcher("Gun", 1);
    SceneObject& barrel = scene().create("barrel", &w.object());
    w.TorqueObject = &barrel;
    w.TorqueSpeedAxis = {0, 0, 600};
    frames(10);
    w.Shoot();
    frame();
    const float first = engine::math::angle(barrel.transform().localRotation(), engine::Quat(1, 0, 0, 0));
    // 600 degrees per second over one frame of 1/60 s is 10 degrees; the barrel starts unrotated,
    // so its angle to the identity is the turn made.
    EXPECT_NEAR(first, 600 / 60.f, 0.05f);
    frames(600);
    // The barrel stops wherever the spin ran out and does not turn back, so rest is judged against
    // this rotation and not against the starting one.
    const engine::Quat settled = barrel.transform().localRotation();
    frames(10);
    EXPECT_LT(engine::math::angle(barrel.transform().localRotation(), settled), 0.01f);
}

TEST_F(LauncherTest, WeaponListFiresTheLauncherAtItsIndex) {
    SceneObject& jet = scene().create("f16a");
    WeaponLauncher& gun = launcher("Gun", 1, &jet);
    WeaponLauncher& rockets = launcher("Rockets", 1, &jet);
    // A different shell per launcher lets the copy counts tell which of the two fired.
    rockets.Shell = {"guided"};
    auto* list = jet.addComponent<game::WeaponController>();
    frames(10);
    ASSERT_EQ(list->count(), 2);  // taken from the children when left empty
    EXPECT_EQ(list->weapon(0), &gun);
    list->WeaponIndex = 1;
    list->LaunchWeapon();
    list->LaunchWeapon(7);  // no such weapon
    EXPECT_EQ(copies("guided"), 1);
    EXPECT_EQ(copies("shot"), 0);
    // Steps from index 1 past the end of a list of two and so wraps round to 0.
    list->SwitchWeapon();
    EXPECT_EQ(list->WeaponIndex, 0);
}

}  // namespace

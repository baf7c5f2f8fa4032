// The radar: where enemies show on the disc for a heading, and that it draws only what counts, only
// while the helicopter flies and only when the player has not switched it off.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Draw2D.h"
#include "game/damage/DamageManager.h"
#include "game/ui/Radar.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::Radar;

TEST(RadarTest, BlipsTurnWithTheHeadingAndStopAtTheRange) {
    struct Case {
        const char* what;
        Vec3 offset;
        float heading;
        std::optional<Vec2> blip;  // disc radius 100, range 1000
    };
    const Case cases[] = {
        {"ahead is up", {0, 0, 500}, 0, Vec2(0, -50)},
        {"right is right", {500, 0, 0}, 0, Vec2(50, 0)},
        {"facing east, east is up", {500, 0, 0}, 90, Vec2(0, -50)},
        {"facing east, north is left", {0, 0, 500}, 90, Vec2(-50, 0)},
        {"height does not count", {0, 300, 1000}, 0, Vec2(0, -100)},
        {"beyond the range", {0, 0, 1001}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto b = Radar::blipOffset(c.offset, c.heading, 1000, 100);
        ASSERT_EQ(b.has_value(), c.blip.has_value());
        if (!b) continue;
        EXPECT_NEAR(b->x, c.blip->x, 1e-3f);
        EXPECT_NEAR(b->y, c.blip->y, 1e-3f);
    }
}

class RadarScene : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::reset();
        engine::Settings::setStore(store.get());
        engine::Draw2D::setCurrent(&draw);
        engine.setScene(std::make_unique<engine::Scene>("s"));
    }
    void TearDown() override {
        engine::Draw2D::setCurrent(nullptr);
        engine::Settings::setStore(nullptr);
    }
    // Draw calls of one frame's GUI pass.
    int drawn() {
        engine.frame(1 / 60.f);
        draw.resetCount();
        engine.scene().runGUI();
        return draw.drawCount();
    }
    engine::Engine engine;
    engine::NullDraw2D draw;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
};

TEST_F(RadarScene, DrawsItsDiscAndOneBlipPerCountedEnemyUnlessSwitchedOff) {
    engine::Scene& s = engine.scene();
    engine::SceneObject& player = s.create("Player");
    s.create("HelicopterEnemy").addComponent<game::DamageManager>();
    s.create("HelicopterEnemy").addComponent<game::DamageManager>();
    s.create("Rock").transform().setPosition(Vec3(0, 0, 50));
    s.create("Enemies").addComponent<Radar>();
    // Disc, rim, own marker, two blips; no camera, so no arrow.
    EXPECT_EQ(drawn(), 5);

    s.destroy(&player);
    EXPECT_EQ(drawn(), 0);  // nothing once the helicopter is gone
}

TEST_F(RadarScene, TheSettingSwitchesItOffAndOnAtOnce) {
    store->setInt("hudRadar", 0);
    engine::Scene& s = engine.scene();
    s.create("Player");
    s.create("HelicopterEnemy").addComponent<game::DamageManager>();
    s.create("Enemies").addComponent<Radar>();
    EXPECT_EQ(drawn(), 0);
    store->setInt("hudRadar", 1);
    EXPECT_EQ(drawn(), 4);  // disc, rim, own marker, one blip
    store->setInt("hudRadar", 0);
    EXPECT_EQ(drawn(), 0);
}

}  // namespace

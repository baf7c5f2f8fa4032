// Particles, animation, terrain and water as the game sees them (headless).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animation.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/HeightMap.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/render/Water.h"
#include "tests/support/Frames.h"

using namespace engine;

namespace {

// One step is 1/60 s, so the frame counts in the tests are times: frames(60) is one second,
// frames(15) a quarter.
constexpr float kFrame = 1.0f / 60.0f;

// gtest builds a new fixture for each test, so each one starts with its own engine and scene. Time
// is static and outlives the engine, so SetUp resets it; any other global a test changes, such as
// GraphicsSettings, the test must put back itself.
class EffectScene : public ::testing::Test {
  protected:
    void SetUp() override { Time::reset(); }
    void frames(int n) { rotor_test::stepFrames(eng, n, kFrame); }
    Engine eng;
};

}  // namespace

TEST_F(EffectScene, EmissionFollowsTheSwitchAndTheRate) {
    SceneObject& o = eng.scene().create("Smoke");
    auto* e = o.addComponent<ParticleEmitter>();
    e->minEmission = 30;
    e->maxEmission = 60;
    e->minEnergy = e->maxEnergy = 10;
    // One second at 30 to 60 particles a second; the bounds leave a little slack for a fraction of
    // a particle. With 10 s of energy none dies meanwhile, so the count equals what was emitted.
    frames(60);
    EXPECT_GE(e->particleCount(), 28u);
    EXPECT_LE(e->particleCount(), 61u);
    e->emit = false;
    const auto n = e->particleCount();
    frames(30);
    EXPECT_EQ(e->particleCount(), n) << "no new particles while off; the old ones live on";
    e->minEnergy = e->maxEnergy = 0.1f;
    // The particles already out were given 10 s to live and would still be counted. From here at
    // most 60 a second live 0.1 s each, about 6 at a time, well under the limit of 10.
    e->clearParticles();
    e->emit = true;
    frames(60);
    EXPECT_LE(e->particleCount(), 10u) << "short-lived particles die";
}

TEST_F(EffectScene, ParticlesMoveAndChangeColourOverTheirLife) {
    SceneObject& o = eng.scene().create("Burst");
    o.transform().setPosition({0, 10, 0});
    o.transform().setEulerAngles({0, 90, 0});
    auto* e = o.addComponent<ParticleEmitter>();
    e->emit = false;
    e->velocity = {0, 0, 5};  // the emitter's forward, which is world +x
    e->minEnergy = e->maxEnergy = 2;
    e->colours = {Vec4(1, 0, 0, 1), Vec4(0, 0, 1, 0)};
    frames(1);
    e->emitBurst(5);
    // Half a second at 5 units a second is 2.5 units along x. The tolerance of 0.2 covers about
    // two frames of travel, and with 2 s of energy all five particles are still alive.
    frames(30);
    ASSERT_EQ(e->particleCount(), 5u);
    const Particle& p = e->particles()[0];
    EXPECT_NEAR(p.position.x, 2.5f, 0.2f);
    EXPECT_NEAR(p.position.z, 0, 1e-3f);
    // Halfway between the two colours: red goes from 1 to 0 and alpha from 1 to 0, so both stand
    // at 0.5.
    const Vec4 mid = e->colourAt(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-4f);
    Time::setTimeScale(0);
    frames(10);
    EXPECT_NEAR(e->particles()[0].position.x, p.position.x, 1e-5f) << "particles stand still at time scale 0";
    Time::setTimeScale(1);
}

// Sizes, lifetimes and start velocities are drawn over the whole of their ranges and nowhere else, and two
// emitters do not draw the same particles.
TEST_F(EffectScene, BurstsDrawTheirParticlesOverTheWholeRanges) {
    // Emission stays off, so the particles come from emitBurst alone and the count is exact.
    // randomVelocity is a half-width for each axis: 2 in y means -2 to 2.
    auto make = [&](const char* name) {
        auto* e = eng.scene().create(name).addComponent<ParticleEmitter>();
        e->emit = false;
        e->minSize = 1;
        e->maxSize = 3;
        e->minEnergy = 2;
        e->maxEnergy = 4;
        e->randomVelocity = {1, 2, 4};
        return e;
    };
    ParticleEmitter* a = make("A");
    ParticleEmitter* b = make("B");
    frames(1);
    // No frame may run between the bursts and the checks: ageing would take the energy below the
    // drawn minimum of 2, and the count could change.
    a->emitBurst(400);
    b->emitBurst(400);
    // A named range and the way to read its value from a particle. The lambdas capture nothing, so
    // they convert to plain function pointers and one loop can check every property.
    struct Range {
        const char* name;
        float lo, hi;
        float (*of)(const Particle&);
    };
    const Range ranges[] = {
        {"size", 1, 3, [](const Particle& p) { return p.size; }},
        {"energy", 2, 4, [](const Particle& p) { return p.energy; }},
        {"velocity x", -1, 1, [](const Particle& p) { return p.velocity.x; }},
        {"velocity y", -2, 2, [](const Particle& p) { return p.velocity.y; }},
        {"velocity z", -4, 4, [](const Particle& p) { return p.velocity.z; }},
    };
    ASSERT_EQ(a->particleCount(), 400u);
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        // lo and hi start at the opposite ends, so the samples themselves must pull them apart; a
        // property stuck at one value fails the span checks below.
        float lo = r.hi, hi = r.lo, sum = 0;
        for (const Particle& p : a->particles()) {
            const float v = r.of(p);
            EXPECT_GE(v, r.lo);
            EXPECT_LE(v, r.hi);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
        }
        // For size the span is 2: the smallest of the 400 must be under 1.1, the largest over 2.9
        // and the mean within 0.2 of 2. With even draws, missing an outer twentieth 400 times in a
        // row has odds of about one in a billion.
        const float span = r.hi - r.lo;
        EXPECT_LT(lo, r.lo + 0.05f * span);
        EXPECT_GT(hi, r.hi - 0.05f * span);
        EXPECT_NEAR(sum / 400.0f, (r.lo + r.hi) / 2, 0.1f * span);
    }
    // Emitters sharing one random sequence would match at all 400 indices; independent draws
    // hardly ever give the same float.
    int same = 0;
    for (std::size_t i = 0; i < 400; ++i) same += a->particles()[i].size == b->particles()[i].size;
    EXPECT_LT(same, 10);
}

TEST_F(EffectScene, OneShotEmitsOneBurstPerSwitchOn) {
    SceneObject& o = eng.scene().create("Explosion");
    auto* e = o.addComponent<ParticleEmitter>();
    e->oneShot = true;
    e->minEmission = e->maxEmission = 20;
    e->minEnergy = e->maxEnergy = 5;
    // Ten frames and still 20 particles: the burst is not repeated, because the emitter clears its
    // own emit switch after it.
    frames(10);
    EXPECT_EQ(e->particleCount(), 20u);
    EXPECT_FALSE(e->emit);
    // Switching on again arms a second burst. The first 20 have 5 s to live and are still there,
    // hence 40.
    e->emit = true;
    frames(1);
    EXPECT_EQ(e->particleCount(), 40u);
}

TEST_F(EffectScene, ThePlayersParticleDensityThinsBurstsAndStreamsButKeepsEveryEffect) {
    GraphicsSettings::current().particleDensity = 0.25f;
    SceneObject& o = eng.scene().create("Explosion");
    auto* burst = o.addComponent<ParticleEmitter>();
    burst->oneShot = true;
    burst->minEmission = burst->maxEmission = 20;
    burst->minEnergy = burst->maxEnergy = 5;
    auto* stream = eng.scene().create("Smoke").addComponent<ParticleEmitter>();
    stream->minEmission = stream->maxEmission = 60;
    stream->minEnergy = stream->maxEnergy = 10;
    // At a density of 0.25 the burst of 20 becomes 5, and the stream of 60 a second becomes 15 in
    // this one second.
    frames(60);
    EXPECT_EQ(burst->particleCount(), 5u);
    EXPECT_NEAR(static_cast<float>(stream->particleCount()), 15.0f, 1.0f);
    burst->clearParticles();
    // A quarter of one particle would round down to none, so thinning has to keep at least one.
    burst->emitBurst(1);  // a single spark stays
    EXPECT_EQ(burst->particleCount(), 1u);
    // The settings are global and the fixture does not reset them, so later tests would run
    // thinned. The checks above are EXPECT, not ASSERT, so this line is reached even when one of
    // them fails.
    GraphicsSettings::current().particleDensity = 1.0f;
}

TEST_F(EffectScene, AnIdleEmitterRestsAndIsSteppedAgainWhenSwitchedOnOrBurst) {
    SceneObject& o = eng.scene().create("Smoke");
    auto* e = o.addComponent<ParticleEmitter>();
    e->emit = false;
    e->minEmission = e->maxEmission = 60;
    e->minEnergy = e->maxEnergy = 0.1f;
    frames(2);
    EXPECT_TRUE(e->resting());
    e->emit = true;
    // At 60 a second about one particle comes per frame, and each lives 6 frames, so some must be
    // alive after three.
    frames(3);
    EXPECT_GT(e->particleCount(), 0u);
    e->emit = false;
    frames(12);  // the last particles die out, and then it rests
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_TRUE(e->resting());
    // The emitter is resting with emit off, so the burst alone has to wake it. If it did not, the
    // four particles would never age and would still be there 12 frames later.
    e->emitBurst(4);
    frames(1);
    EXPECT_EQ(e->particleCount(), 4u);
    frames(12);
    EXPECT_EQ(e->particleCount(), 0u) << "a burst's particles age, so the emitter is stepped again";
}

TEST_F(EffectScene, AutodestructRemovesASpentEmitter) {
    SceneObject& o = eng.scene().create("Flash");
    auto* e = o.addComponent<ParticleEmitter>();
    e->oneShot = true;
    e->autodestruct = true;
    e->minEmission = e->maxEmission = 3;
    e->minEnergy = e->maxEnergy = 0.1f;
    // The burst is spent after 0.1 s, about 6 frames, which leaves ample time for the removal. The
    // object is looked up by name because o and e dangle once it is gone.
    frames(20);
    EXPECT_EQ(eng.scene().find("Flash"), nullptr);
}

TEST_F(EffectScene, WalkSwingsTheLimbsAndStops) {
    SceneObject& s = eng.scene().create("Soldier");
    s.addComponent<MeshRenderer>()->model = "soldier";
    auto* a = s.addComponent<Animation>();
    // The limbs must be still when the rest pose is read below, so the clip may not start by
    // itself.
    a->playAutomatically = false;
    a->length = 1;
    frames(1);
    EXPECT_FALSE(a->isPlaying());
    SceneObject* leg = eng.scene().find("Soldier/LeftLeg");
    SceneObject* otherLeg = eng.scene().find("Soldier/RightLeg");
    ASSERT_TRUE(leg && otherLeg);
    const Quat rest = leg->transform().localRotation();
    a->play();
    EXPECT_TRUE(a->isPlaying());
    frames(15);  // a quarter cycle: full swing
    // Euler angles may come back as 0 to 360, so a swing of -30 degrees can read 330; min(330, 30)
    // gives its true size. For the same reason, the side of 180 an angle lies on tells its
    // direction.
    const float swing = math::eulerAngles(leg->transform().localRotation()).x;
    const float otherSwing = math::eulerAngles(otherLeg->transform().localRotation()).x;
    EXPECT_GT(std::min(swing, 360 - swing), 20) << "the leg swings";
    EXPECT_NE(swing < 180, otherSwing < 180) << "the legs swing against each other";
    // 75 frames since play() are 1.25 s, past the end of the 1 s clip.
    frames(60);
    EXPECT_FALSE(a->isPlaying()) << "a clip that does not loop ends";
    // q and -q are the same rotation, hence the absolute value. A dot product of 0.9999 allows a
    // difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(leg->transform().localRotation(), rest)), 0.9999f) << "limbs back at rest";
    a->loop = true;
    a->play();
    frames(120);
    EXPECT_TRUE(a->isPlaying());
}

TEST(HeightMaps, ThemesAreRepeatableAndLookTheirPart) {
    // The last argument is the seed: the same seed must give the same heights to the bit, and seed
    // 8 a different map.
    const auto a = HeightMap::generate("sea", 65, 1000, 7), b = HeightMap::generate("sea", 65, 1000, 7);
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_NE(a.heights, HeightMap::generate("sea", 65, 1000, 8).heights);
    auto stats = [](const HeightMap& m) {
        float lo = 1e9f, hi = -1e9f;
        for (float h : m.heights) lo = std::min(lo, h), hi = std::max(hi, h);
        return std::pair{lo, hi};
    };
    const auto [seaLo, seaHi] = stats(a);
    EXPECT_LT(seaLo, -10) << "open sea";
    EXPECT_GT(seaHi, 5) << "islands";
    const auto [cityLo, cityHi] = stats(HeightMap::generate("city", 65, 1000, 7));
    EXPECT_LT(cityHi - cityLo, 1.0f) << "the city is flat";
    EXPECT_GT(cityLo, 0);
    const auto [snowLo, snowHi] = stats(HeightMap::generate("snow", 65, 1000, 7));
    EXPECT_GT(snowHi - snowLo, 20) << "hills";
    EXPECT_GT(stats(HeightMap::generate("desert", 65, 1000, 7)).first, 0) << "no sea in the desert";
}

TEST_F(EffectScene, TerrainAndWaterBringTheirCollidersAndTags) {
    SceneObject& t = eng.scene().create("Ground");
    // The map starts at the object's position and extends 1000 units along +x and +z, so this
    // centres it on the origin.
    t.transform().setPosition({-500, 0, -500});
    auto* terrain = t.addComponent<Terrain>();
    terrain->theme = "snow";
    terrain->size = 1000;
    terrain->resolution = 65;
    SceneObject& w = eng.scene().create("Sea");
    w.addComponent<Water>()->size = 1000;
    frames(2);
    EXPECT_TRUE(t.compareTag("Terrain"));
    auto* hf = t.getComponent<HeightFieldCollider>();
    ASSERT_TRUE(hf);
    EXPECT_EQ(hf->rows(), 65);
    // With cells of 1000 / 64 = 15.625 units, this point lies inside a cell and not on a sample,
    // so the ray tests the triangles between the heights and not just the stored values.
    const Vec3 probe(120, 0, -75);
    EXPECT_EQ(hf->heights(), terrain->heightMap().heights);
    // A ray straight down meets the ground where the map says.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(probe.x, 500, probe.z), Vec3(0, -1, 0), hit, 1000));
    EXPECT_NEAR(hit.point.y, terrain->heightAt(probe), 0.05f) << "the collider has the drawn triangles";
    EXPECT_EQ(hit.object, &t);
    EXPECT_TRUE(w.compareTag("water"));
    auto* box = w.getComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    ASSERT_TRUE(w.getComponent<MeshRenderer>());
    EXPECT_GT(w.getComponent<MeshRenderer>()->material().waveHeight, 0);
}

// A beach in a tiny map: dry at x = 0 and 12 (heights 3 and 1), then 2 m deeper every 12 units.
TEST(ShoreTexture, HoldsTheDepthAndTheDistanceToDryLand) {
    HeightMap m;
    m.samples = 9;
    m.cellSize = 12;
    // Rows run along z, with x changing fastest. The height depends on x alone, so any row away
    // from the border gives the same readings.
    for (int z = 0; z < m.samples; ++z)
        for (int x = 0; x < m.samples; ++x) m.heights.push_back(3.0f - 2.0f * float(x));
    struct Case {
        int texelsPerCell, i, depth, shore;
    };
    // Depth fills its byte at 8 m: 5 m gives 5 / 8 * 255 = 159. Shore distance fills its byte at
    // 48 units: 36 units give 191. At one texel per cell the distance runs from the last dry
    // sample, x = 1; at two, texel 3 falls on x = 1.5, where the height is exactly 0.
    const Case cases[] = {
        {1, 1, 0, 0},      // dry land
        {1, 2, 32, 64},    // 1 m deep, 12 units out
        {1, 4, 159, 191},  // 5 m deep, 36 units out
        {1, 5, 223, 255},  // 7 m, 48 units: as far as the surf reaches
        {1, 6, 255, 255},  // deeper than the shallows
        {1, 8, 255, 255},  // the border reads open sea
        {2, 3, 0, 0},      // half a cell out: on the waterline itself
        {2, 4, 32, 32},    // a finer texture: 6 units from the waterline
        {2, 0, 255, 255},  // the border, though the map is dry there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("texels per cell " + std::to_string(c.texelsPerCell) + ", texel " + std::to_string(c.i));
        auto t = makeShoreTexture(m, 0, 5, c.texelsPerCell);
        // Nine samples enclose 8 cells, and a texel sits on both ends: 9 texels at one per cell,
        // 17 at two.
        ASSERT_EQ(t->width(), 8 * c.texelsPerCell + 1);
        EXPECT_TRUE(t->clampToEdge);
        // The middle row keeps clear of the top and bottom border, which read open sea. Each texel
        // has 4 bytes: depth in the first, shore distance in the second.
        const int j = t->height() / 2;
        const std::uint8_t* p = &t->pixels()[(static_cast<std::size_t>(j) * t->width() + c.i) * 4];
        EXPECT_NEAR(p[0], c.depth, 1);
        EXPECT_NEAR(p[1], c.shore, 1);
    }
}

TEST_F(EffectScene, TheSeaLooksUpTheGroundUnderItInItsShoreTexture) {
    SceneObject& g = eng.scene().create("Ground");
    g.transform().setPosition({-500, 0, -500});
    auto* terrain = g.addComponent<Terrain>();
    terrain->size = 1000;
    terrain->resolution = 65;
    SceneObject& w = eng.scene().create("Sea");
    w.transform().setPosition({0, 2, 0});  // the sea 2 units above the map's own sea level
    auto* water = w.addComponent<Water>();
    // Three times the width of the ground, so the mesh has vertices both on and off the map.
    water->size = 3000;
    water->cells = 40;
    frames(1);
    MeshRenderer* r = w.getComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->mesh());
    const auto tex = r->material().mainTexture;
    ASSERT_TRUE(tex);
    const int n = tex->width();
    // 65 samples are 64 cells, at two texels per cell plus the closing one: 129. Neighbouring
    // texels are therefore 1000 / 128 = 7.8125 units apart.
    ASSERT_EQ(n, 129);
    const float step = 1000.0f / 128;
    int over = 0, land = 0;
    for (const Vertex& v : r->mesh()->vertices) {
        const Vec3 world = w.transform().transformPoint(v.position);
        // Texel centres lie at (i + 0.5) / n, so this turns a uv back into a texel index. A uv of
        // 0.5 gives 0.5 * 129 - 0.5 = 64, and 64 * 7.8125 - 500 = 0, the middle of the map.
        const Vec2 texel = v.uv * float(n) - 0.5f;
        const bool onMap = std::abs(world.x) <= 500 && std::abs(world.z) <= 500;
        if (!onMap) {
            EXPECT_TRUE(v.uv.x < 0 || v.uv.x > 1 || v.uv.y < 0 || v.uv.y > 1)
                << "off the map: the clamped border";
            continue;
        }
        ++over;
        // The vertex looks up the texel over its own ground point.
        EXPECT_NEAR(texel.x * step - 500, world.x, 0.01f);
        EXPECT_NEAR(texel.y * step - 500, world.z, 0.01f);
        const int i = int(std::lround(texel.x)), j = int(std::lround(texel.y));
        // Border texels hold open sea whatever the ground does there, so they cannot be compared
        // with the terrain.
        if (i == 0 || j == 0 || i == n - 1 || j == n - 1) continue;
        // The height is read at the centre of the rounded texel, not at the vertex, which may lie
        // up to half a texel away on a slope.
        const Vec3 at(float(i) * step - 500, 0, float(j) * step - 500);
        const float depth = 2 - terrain->heightAt(at);
        const std::uint8_t* p = &tex->pixels()[(static_cast<std::size_t>(j) * n + i) * 4];
        EXPECT_NEAR(p[0], math::clamp01(depth / kShoreDepth) * 255, 1.5f);
        if (depth <= 0) {
            ++land;
            EXPECT_EQ(p[1], 0) << "dry land";
        }
    }
    // The checks in the loop prove nothing if no vertex reaches them, so both counts make sure
    // that the map and dry land were really visited.
    EXPECT_GT(over, 100);
    EXPECT_GT(land, 0) << "some of the vertices lie over an island";
}

TEST(SkyThemes, EachThemeHasItsOwnLook) {
    const char* themes[] = {"sea", "desert", "city", "snow", "night"};
    for (const char* a : themes) {
        for (const char* b : themes) {
            if (std::string(a) == b) continue;
            EXPECT_NE(Environment::forTheme(a).horizon, Environment::forTheme(b).horizon) << a << " " << b;
        }
    }
    EXPECT_LT(glm::length(Environment::forTheme("night").zenith), 0.1f) << "night is dark";
    // Starts as true so that the false below can only come from the call. An unknown theme falls
    // back to the sea and reports it through this flag.
    bool known = true;
    EXPECT_EQ(Environment::forTheme("mars", &known).theme, "sea");
    EXPECT_FALSE(known);
}

// Pictures drawn through the real renderer with SDL's offscreen video driver (Mesa's software GL).
// Skipped when no GL 3.3 context can be made on this machine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GLDraw2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/render/Water.h"
#include "engine/render/Window.h"
#include "tests/support/Frames.h"

using namespace engine;

namespace {

// Channels are held as ints from 0 to 255, so sums and differences of them need no care about byte
// overflow.
struct Rgb {
    int r, g, b;
};

class Offscreen : public ::testing::Test {
  protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Time::reset();
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.vsync = false;
        if (!window.open(o)) GTEST_SKIP() << "no GL 3.3 context here";
        ASSERT_TRUE(renderer.init());
        renderer.setOffscreenTarget(true);
        eng.onRender = [this](Scene& s) {
            renderer.setViewport(window.drawableWidth(), window.drawableHeight());
            renderer.beginFrame();
            renderer.render(s);
        };
    }
    void TearDown() override {
        renderer.shutdown();
        window.close();
    }
    SceneObject& camera(const Vec3& pos, const Vec3& euler) {
        SceneObject& c = eng.scene().create("Main Camera");
        c.setTag("MainCamera");
        c.transform().setPosition(pos);
        c.transform().setEulerAngles(euler);
        c.addComponent<Camera>();
        return c;
    }
    // Sea, land and sky under the sea theme's sun: the islands of a 1000-unit map centred on the origin.
    Terrain* seaAndLand() {
        SceneObject& sky = eng.scene().create("Sky");
        sky.addComponent<Sky>()->theme = "sea";
        SceneObject& sun = eng.scene().create("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        sun.addComponent<Light>();
        SceneObject& ground = eng.scene().create("Terrain");
        ground.transform().setPosition({-500, 0, -500});
        auto* t = ground.addComponent<Terrain>();
        t->size = 1000;
        t->resolution = 65;
        eng.scene().create("Water").addComponent<Water>()->size = 3000;
        return t;
    }
    // The helicopter seen from behind and above, looking slightly down at it.
    void flightView() {
        seaAndLand();
        model("Player", "helicopter", {0, 40, 0});
        camera({0, 45, -16}, {17, 0, 0});
    }
    SceneObject& model(const std::string& name, const std::string& modelName, const Vec3& pos) {
        SceneObject& o = eng.scene().create(name);
        o.transform().setPosition(pos);
        o.addComponent<MeshRenderer>()->model = modelName;
        return o;
    }
    void frames(int n) {
        rotor_test::stepFrames(eng, n, 1.0f / 60);
        pixels = renderer.readPixels();
    }
    Rgb at(int x, int yFromTop) const {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * renderer.width() + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Keeps the picture for a look when ROTOR_RENDER_SHOTS names a folder.
    void keep(const std::string& name) const {
        if (const char* dir = std::getenv("ROTOR_RENDER_SHOTS"))
            writePng(std::string(dir) + "/" + name + ".png", renderer.width(), renderer.height(), pixels);
    }
    Window window;
    Renderer renderer;
    Engine eng;
    std::vector<std::uint8_t> pixels;
};

// Each channel has to match on its own. The colour's 0 to 1 values are cut to whole numbers, so
// 0.5 becomes 127, and a tolerance of 12 accepts 115 to 139.
bool near(const Rgb& a, const Vec3& c, int tolerance) {
    return std::abs(a.r - int(c.r * 255)) <= tolerance && std::abs(a.g - int(c.g * 255)) <= tolerance &&
           std::abs(a.b - int(c.b * 255)) <= tolerance;
}

}  // namespace

TEST_F(Offscreen, FlightViewHasSkyAboveGroundBelowAndTheHelicopterInTheMiddle) {
    flightView();
    frames(3);
    keep("flight_view");
    ASSERT_EQ(pixels.size(), std::size_t(kW) * kH * 4);
    const Environment env = Environment::forTheme("sea");
    // Top rows: sky, between the horizon colour and the zenith colour.
    int skyLike = 0;
    // Every eighth column gives 320 / 8 = 40 samples, and all of them have to be blue enough.
    for (int x = 0; x < kW; x += 8) {
        const Rgb p = at(x, 2);
        if (p.b > p.r && p.b > 150) ++skyLike;
    }
    EXPECT_EQ(skyLike, kW / 8) << "top rows are sky blue";
    // Bottom rows: water or ground, darker than the sky.
    const Rgb bottom = at(kW / 2, kH - 3);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, at(kW / 2, 2).r + at(kW / 2, 2).g + at(kW / 2, 2).b);
    EXPECT_FALSE(near(bottom, env.horizon, 12)) << "the lower half is not sky";
    // Centre: the helicopter's dark green body.
    int body = 0;
    for (int y = kH / 2 - 12; y < kH / 2 + 12; ++y)
        for (int x = kW / 2 - 12; x < kW / 2 + 12; ++x) {
            const Rgb p = at(x, y);
            // Requiring green to be at least as strong as blue rejects sky-coloured pixels, and
            // the limit on the sum rejects bright ones. More than 144 of the 576 pixels in the
            // square have to pass.
            if (p.g >= p.b && p.r + p.g + p.b < 330) ++body;
        }
    EXPECT_GT(body, 24 * 24 / 4) << "something drawn at the centre";
    EXPECT_GT(renderer.stats().drawCalls, 3);
}

TEST_F(Offscreen, AtHalfRenderScaleTheSceneStillFillsTheFrameAndTheGuiDrawsAtFullSize) {
    flightView();
    renderer.setRenderScale(0.5f);
    frames(2);
    EXPECT_EQ(renderer.sceneWidth(), kW / 2);
    EXPECT_EQ(renderer.sceneHeight(), kH / 2);
    // eng.frame() is called directly instead of frames(), because the rectangle has to be drawn
    // over the scene before the pixels are read.
    eng.frame(1.0f / 60);
    renderer.beginGui();
    Draw2D::current().rect(Rect{0, 0, 21, 11}, Vec4(0, 1, 0, 1));  // an odd size: no half-size pixels
    renderer.endGui();
    pixels = renderer.readPixels();
    keep("half_render_scale");
    // A copy is needed, as the full-size frame below overwrites pixels.
    const std::vector<std::uint8_t> half = pixels;
    renderer.setRenderScale(1.0f);
    frames(1);
    ASSERT_EQ(half.size(), pixels.size());
    // The same picture as at full size, only softer: the sampled pixels close to the full-size ones, and
    // sky across the whole top (a scene left at a quarter of the frame would leave it black).
    long diff = 0, n = 0;
    // Starting at row 16 leaves out the GUI rectangle, which covers rows 0 to 10 of the half-scale
    // picture only and would otherwise count as a difference.
    for (int y = 16; y < kH; y += 8)
        for (int x = 0; x < kW; x += 8, ++n) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            for (int c = 0; c < 3; ++c) diff += std::abs(int(half[i + c]) - int(pixels[i + c]));
        }
    // n counts sampled pixels and each adds three channels, so this is the mean difference per
    // channel, in whole steps of 255.
    EXPECT_LT(diff / (n * 3), 20);
    const std::size_t topRight = (static_cast<std::size_t>(16) * kW + (kW - 4)) * 4;
    EXPECT_GT(half[topRight + 2], 150) << "sky blue at the top right";
    // The half-scale picture is put back so that at() reads it.
    pixels = half;
    // A 21 x 11 rectangle covers columns 0 to 20 and rows 0 to 10, so (20, 10) is its last pixel
    // and (21, 11) lies just outside.
    EXPECT_EQ(at(20, 10).g, 255);
    EXPECT_LT(at(20, 10).r, 10);
    EXPECT_FALSE(at(21, 11).g == 255 && at(21, 11).r < 10) << "the GUI rectangle ends at its own pixel";
}

TEST_F(Offscreen, ModelYawedNinetyFacesPlusX) {
    // Camera straight above, looking down: screen right is world +x, screen up is world +z.
    camera({0, 16, 0}, {90, 0, 0});
    auto* sky = eng.scene().create("Sky").addComponent<Sky>();
    sky->theme = "night";
    // A box with a bright red nose at its local +z, yawed +90 by the game maths and by a look rotation.
    auto build = [&](const std::string& name, const Vec3& pos, const Quat& rot) {
        SceneObject& o = eng.scene().create(name);
        o.transform().setPosition(pos);
        o.transform().setRotation(rot);
        auto* body = o.addComponent<MeshRenderer>();
        body->primitive = "box";
        body->colour = Vec4(0.1f, 0.1f, 1, 1);
        SceneObject& nose = eng.scene().create("Nose", &o);
        nose.transform().setLocalPosition({0, 0, 2});
        auto* r = nose.addComponent<MeshRenderer>();
        r->primitive = "sphere";
        nose.transform().setLocalScale(Vec3(1.5f));
        r->colour = Vec4(1, 0, 0, 1);
    };
    // Both ways of making the rotation have to agree on the direction. The boxes stand 10 units
    // apart in z so that neither falls into the other's search area.
    build("Yawed", {0, 0, 5}, math::euler(Vec3(0, 90, 0)));
    build("Looking", {0, 0, -5}, math::lookRotation(Vec3(1, 0, 0), math::kUp));
    frames(2);
    keep("yaw_plus_x");
    // Searches a square of 17 x 17 pixels, 289 in all, centred on the given point, with y counted
    // from the top.
    auto redAround = [&](int cx, int cy) {
        int n = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 8; x <= cx + 8; ++x) {
                const Rgb p = at(x, y);
                if (p.r > 120 && p.g < 60 && p.b < 60) ++n;
            }
        return n;
    };
    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    for (const Vec3& centre : {Vec3(0, 0, 5), Vec3(0, 0, -5)}) {
        // The projected point is in Screen units, which may differ from the picture's size, so it
        // is scaled to picture pixels first.
        const Vec3 plusX = cam->worldToScreenPoint(centre + Vec3(2, 0, 0)) * (float(kW) / Screen::width());
        const Vec3 minusX = cam->worldToScreenPoint(centre - Vec3(2, 0, 0)) * (float(kW) / Screen::width());
        // Screen points count y from the bottom and picture rows from the top, so y = 0 becomes
        // row 179.
        const int yp = kH - 1 - int(plusX.y), ym = kH - 1 - int(minusX.y);
        EXPECT_GT(redAround(int(plusX.x), yp), 20) << "the nose points at +x";
        EXPECT_EQ(redAround(int(minusX.x), ym), 0) << "nothing red at -x";
        EXPECT_GT(plusX.x, minusX.x) << "+x is to the right when looking down";
    }
}

TEST_F(Offscreen, ParticlesAndTheGuiPassDraw) {
    camera({0, 0, -10}, {0, 0, 0});
    eng.scene().create("Sky").addComponent<Sky>()->theme = "desert";
    SceneObject& fire = eng.scene().create("Fire");
    auto* e = fire.addComponent<ParticleEmitter>();
    e->emit = false;
    e->additive = true;
    // Equal minimum and maximum leave no spread in size or lifetime, so the result does not depend
    // on chance.
    e->minSize = e->maxSize = 4;
    e->minEnergy = e->maxEnergy = 10;
    e->colours = {Vec4(1, 0.5f, 0, 1), Vec4(1, 0.5f, 0, 1)};
    frames(1);
    // The emitter has been through one frame before the burst, and with emit off these three
    // particles are the only ones it is asked for.
    e->emitBurst(3);
    eng.frame(1.0f / 60);
    renderer.beginGui();
    Draw2D::current().rect(Rect{0, 0, 20, 10}, Vec4(0, 1, 0, 1));  // top left corner in GUI pixels
    renderer.endGui();
    pixels = renderer.readPixels();
    keep("particles_gui");
    const Rgb centre = at(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 200) << "glowing particles at the emitter";
    const Rgb corner = at(5, 3);
    EXPECT_EQ(corner.g, 255);
    EXPECT_LT(corner.r, 10) << "GUI rectangle at the top left";
    EXPECT_GE(renderer.stats().particles, 3);
    EXPECT_NE(&Draw2D::current(), static_cast<Draw2D*>(&renderer.draw2D()))
        << "the GUI pass hands Draw2D back";
}

TEST_F(Offscreen, CoverageTexturesDrawAsTheTintWithTheirAlpha) {
    // How text is drawn: one byte per pixel, full on the left, none on the right.
    Texture cover("test coverage", 2, 1, {255, 0}, PixelFormat::Alpha8);
    // Two texels are stretched over 40 pixels. Nearest filtering keeps a hard edge at column 20,
    // so the samples at 5 and 35 are purely covered and purely bare; linear filtering would blend
    // between them.
    cover.filterNearest = true;
    camera({0, 0, -10}, {0, 0, 0});
    frames(1);
    renderer.beginGui();
    // The opaque blue underneath shows what the alpha does: full coverage has to replace it with
    // red, and zero coverage has to leave it untouched.
    Draw2D::current().rect(Rect{0, 0, 40, 10}, Vec4(0, 0, 1, 1));
    Draw2D::current().image(cover, Rect{0, 0, 40, 10}, Vec4(1, 0, 0, 1));
    renderer.endGui();
    pixels = renderer.readPixels();
    const Rgb covered = at(5, 5), bare = at(35, 5);
    EXPECT_EQ(covered.r, 255);
    EXPECT_LT(covered.b, 10);
    EXPECT_LT(bare.r, 10);
    EXPECT_EQ(bare.b, 255);
}

TEST_F(Offscreen, EveryModelDrawsSomething) {
    auto& lib = ModelLibrary::instance();
    eng.scene().create("Sun").addComponent<Light>()->transform().setEulerAngles({40, 150, 0});
    SceneObject& cam = camera({0, 0, 0}, {0, 0, 0});
    frames(1);
    for (const std::string& name : lib.names()) {
        SCOPED_TRACE(name);
        auto m = lib.find(name);
        ASSERT_TRUE(m);
        // Frame the whole model (its moving parts included) from the front left, a little above.
        auto whole = makeWreck(*m);
        // The merged wreck mesh is used only for its bounds, which take in the moving parts that
        // the model's root mesh leaves out.
        const Vec3 centre = whole->mesh->boundsCentre;
        // The lower limit of 1 keeps the camera from moving too close to a very small model. A
        // radius of 5 puts it 11 units from the centre.
        const float radius = std::max(1.0f, whole->mesh->boundsRadius);
        const Vec3 dir = glm::normalize(Vec3(-0.8f, 0.45f, 1.0f));
        cam.transform().setPosition(centre + dir * radius * 2.2f);
        cam.transform().setRotation(math::lookRotation(-dir, math::kUp));
        frames(1);
        // The background is taken from the same camera position before the model exists, so the
        // pixels that change afterwards are due to the model.
        const auto empty = pixels;
        SceneObject& o = model(name, name, {0, 0, 0});
        frames(2);
        keep("model_" + name);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            if (std::abs(int(pixels[i]) - empty[i]) + std::abs(int(pixels[i + 1]) - empty[i + 1]) > 30)
                ++changed;
        // The picture has 57600 pixels, so more than 1152 have to change, each by over 30 in red
        // and green together.
        EXPECT_GT(changed, pixels.size() / 4 / 50) << "at least 2% of the picture";
        // The model is removed and a frame run, so that it does not appear in the background
        // picture of the next one.
        eng.scene().destroy(&o);
        frames(1);
    }
}

TEST_F(Offscreen, FarInstancesDrawCoarserLevelsUnlessTheViewMagnifiesThem) {
    // The ship with its turrets from 60 m, from 900 m, and from 900 m through a narrow view.
    eng.scene().create("Sun").addComponent<Light>()->transform().setEulerAngles({40, 150, 0});
    SceneObject& cam = camera({0, 20, -60}, {15, 0, 0});
    cam.getComponent<Camera>()->farClipPlane = 3000;
    frames(1);
    model("Ship", "ship", {0, 0, 0});
    frames(2);
    const long nearTriangles = renderer.stats().triangles;
    cam.transform().setPosition({0, 240, -900});
    frames(1);
    const auto shown = pixels;
    EXPECT_LT(renderer.stats().triangles, nearTriangles / 2);
    cam.getComponent<Camera>()->fieldOfView = 4;
    frames(1);
    keep("far_ship_magnified");
    EXPECT_EQ(renderer.stats().triangles, nearTriangles);
    // Still there when far: the ship's pixels differ from the sky around it.
    int ship = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4)
        if (std::abs(int(shown[i]) - shown[0]) + std::abs(int(shown[i + 2]) - shown[2]) > 40) ++ship;
    EXPECT_GT(ship, 4);
}

TEST_F(Offscreen, ACasterShadowsTheGroundUnderTheSunAndNowhereElse) {
    // Wide flat ground (drawn square by square), a slab hovering over it, seen from above.
    auto flat = std::make_shared<Mesh>(primitives::grid(2000, 40));
    flat->computeBounds();
    auto* ground = eng.scene().create("Ground").addComponent<MeshRenderer>();
    ground->colour = Vec4(0.5f, 0.5f, 0.5f, 1);
    ground->setMesh(flat);
    camera({0, 60, -40}, {60, 0, 0});
    frames(2);
    const auto bare = pixels;
    SceneObject& slab = eng.scene().create("Slab");
    slab.transform().setPosition({0, 20, 0});
    slab.transform().setLocalScale({8, 1, 8});
    slab.addComponent<MeshRenderer>()->primitive = "box";
    frames(2);
    keep("slab_shadow");
    const Vec3 sun = Sky::of(eng.scene()).sunDirection;
    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    const auto brightness = [&](const std::vector<std::uint8_t>& px, const Vec3& world) {
        const Vec3 s = cam->worldToScreenPoint(world) * (float(kW) / Screen::width());
        const std::size_t i = (static_cast<std::size_t>(kH - 1 - int(s.y)) * kW + std::size_t(s.x)) * 4;
        return int(px[i]) + px[i + 1] + px[i + 2];
    };
    // Where the slab's centre throws its shadow, and ground well beside it.
    const Vec3 shade = Vec3(0, 20, 0) + sun * (20 / -sun.y);
    const Vec3 beside = shade + Vec3(0, 0, 14) * (shade.z > 0 ? -1.0f : 1.0f) + Vec3(14, 0, 0);
    EXPECT_LT(brightness(pixels, shade), brightness(bare, shade) * 3 / 4) << "in the slab's shadow";
    EXPECT_NEAR(brightness(pixels, beside), brightness(bare, beside), 6) << "lit ground stays lit";
}

TEST_F(Offscreen, SurfWhitensTheSeaAlongTheShoreAndNowhereElse) {
    Terrain* t = seaAndLand();
    SceneObject& cam = camera({0, 70, 0}, {90, 0, 0});
    frames(1);
    // A point on the waterline with open sea a few cells one way, and one far out at sea.
    const HeightMap& map = t->heightMap();
    Vec3 shore(0), offshore(0);
    bool foundShore = false, foundOpen = false;
    // (Far enough out that no surf or shallows reach into the view, 70 units up.)
    for (int z = 8; z < map.samples - 8; ++z)
        for (int x = 8; x < map.samples - 8; ++x) {
            const Vec3 p(float(x) * map.cellSize - 500, 0, float(z) * map.cellSize - 500);
            if (!foundShore && std::abs(map.at(x, z)) < 1 && map.at(x + 3, z) < -5)
                shore = p, foundShore = true;
            bool deep = true;
            for (int dz = -8; dz <= 8; ++dz)
                for (int dx = -8; dx <= 8; ++dx) deep = deep && map.at(x + dx, z + dz) < -10;
            if (!foundOpen && deep) offshore = p, foundOpen = true;
        }
    ASSERT_TRUE(foundShore && foundOpen);
    MeshRenderer* water = eng.scene().findObjectOfType<Water>()->object().getComponent<MeshRenderer>();
    ASSERT_TRUE(water);
    // Pixels the ground under the sea whitens by far (surf), and pixels it changes at all.
    auto look = [&](const Vec3& where, const std::string& name) {
        cam.transform().setPosition(where + Vec3(0, 70, 0));
        frames(1);
        keep(name);
        const auto withShore = pixels;
        // Drawn again at the same moment, so only the texture differs (the waves and glitter move).
        const auto texture = water->material().mainTexture;
        water->setTexture(std::shared_ptr<Texture>());
        eng.onRender(eng.scene());
        pixels = renderer.readPixels();
        water->setTexture(texture);
        int whiter = 0, changed = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            int lift = 0, change = 0;
            for (int c = 0; c < 3; ++c) {
                lift += int(withShore[i + c]) - pixels[i + c];
                change = std::max(change, std::abs(int(withShore[i + c]) - pixels[i + c]));
            }
            if (lift > 150) ++whiter;
            if (change > 12) ++changed;
        }
        return std::pair{whiter, changed};
    };
    const auto [surf, shoreChanged] = look(shore, "shore");
    EXPECT_GT(surf, kW * kH / 100) << "surf on at least 1% of a view of the shore";
    EXPECT_GT(shoreChanged, surf) << "and shallows beyond it";
    const auto [noSurf, seaChanged] = look(offshore, "offshore");
    EXPECT_EQ(noSurf, 0);
    EXPECT_EQ(seaChanged, 0) << "open sea looks the same with and without the ground under it";
}

TEST_F(Offscreen, TheNightSkyHasAMoonWhereItsLightComesFrom) {
    eng.scene().create("Sky").addComponent<Sky>()->theme = "night";
    const Vec3 toMoon = -Environment::forTheme("night").sunDirection;
    SceneObject& cam = camera({0, 50, 0}, {0, 0, 0});
    cam.transform().setRotation(math::lookRotation(toMoon, math::kUp));
    frames(1);
    keep("moon");
    // A disc about three degrees across (nine pixels here), far brighter than the sky ten degrees off.
    const Rgb centre = at(kW / 2, kH / 2), edge = at(kW / 2 + 3, kH / 2 - 3),
              beside = at(kW / 2 + 30, kH / 2);
    EXPECT_GT(std::min({centre.r, centre.g, centre.b}), 170) << "a bright disc";
    EXPECT_GT(std::min({edge.r, edge.g, edge.b}), 130) << "not a point (a darker sea is allowed)";
    EXPECT_GT(centre.r + centre.g + centre.b, 3 * (beside.r + beside.g + beside.b));
}

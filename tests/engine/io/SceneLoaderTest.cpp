// Scene and template files: what a good file builds, and what every kind of bad file reports.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/EngineTypes.h"
#include "engine/io/JsonFile.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/TempDir.h"
#include "engine/render/Terrain.h"

namespace rotor_test {

// Drives the scene loader through real files and checks either the objects it builds or the error
// lines it gives. Two probe components are registered once for the suite, so JSON can set their
// fields by name. Tests read the shared fixture folder or write a ContentDir of their own, and
// only then construct a loader, because construction already indexes the files by name. Tests of
// run-time behaviour also install the loader in an Engine and step it with frame(). Errors are
// read from lastErrors(), validateAll() or a reload result, and from the log through a sink that
// the fixture replaces for each test.
enum class Stance { Low = 0, Mid = 1, High = 2 };

// The component that typed references point at. It is small enough to sit on several objects of a
// template, so a test can tell by its value whether an override reached the right copy.
class IoPartner : public engine::Component {
    ENGINE_COMPONENT(IoPartner)
  public:
    int value = 0;
    // In the turret template this names the template's root, so it shows a child pointing back up
    // to the copy it belongs to and not to the template or to another copy.
    engine::Ref<engine::SceneObject> owner;
    // Set by awake() alone and not registered as a field, so no file can turn it on. True
    // therefore proves that the engine's creation step has run for this component.
    bool woke = false;
    void awake() override { woke = true; }
};

// Holds one field of each kind the tests load: number, bool, string, vector, enum, lists, object
// reference, component reference and template reference.
class IoProbe : public engine::Component {
    ENGINE_COMPONENT(IoProbe)
  public:
    // The defaults here differ from the values in the "io basic" fixture (count 0 against -4,
    // speed 1 against 2.5, label "probe" against "hello"), so a field that the loader skipped
    // shows up as a failed check. Keep them different when changing either side.
    int count = 0;
    float speed = 1;
    bool armed = false;
    std::string label = "probe";
    engine::Vec3 offset{0};
    Stance stance = Stance::Low;
    std::vector<float> weights;
    std::vector<engine::Ref<engine::SceneObject>> waypoints;
    engine::Ref<engine::SceneObject> target;
    // Written in the file as the path of an object, like target, but it resolves to the IoPartner
    // on that object. An object that exists without that component is an error of its own,
    // separate from an unresolved path.
    engine::Ref<IoPartner> partner;
    engine::TemplateRef shot;
};

// The strings are the keys a scene file uses, and error messages quote them along with the type
// name. Renaming one breaks the fixtures and the expected texts in the tables below.
ENGINE_DEFINE_COMPONENT(IoPartner, t) {
    t.field("value", &IoPartner::value);
    t.field("owner", &IoPartner::owner);
}

// A member that is not listed here cannot be set from a file and gives an "unknown field" error.
// "enabled" is absent because the loader takes that key for a component without its being
// registered.
ENGINE_DEFINE_COMPONENT(IoProbe, t) {
    t.field("count", &IoProbe::count);
    t.field("speed", &IoProbe::speed);
    t.field("armed", &IoProbe::armed);
    t.field("label", &IoProbe::label);
    t.field("offset", &IoProbe::offset);
    t.field("stance", &IoProbe::stance);
    t.field("weights", &IoProbe::weights);
    t.field("waypoints", &IoProbe::waypoints);
    t.field("target", &IoProbe::target);
    t.field("partner", &IoProbe::partner);
    t.field("shot", &IoProbe::shot);
}

// Has to run before a scene that names these types is loaded, or they would be reported as unknown
// component types. The engine's own components are registered too, since the range cases use
// Terrain, Water, RigidBody and BoxCollider.
void registerIoTestTypes() {
    engine::registerEngineComponents();
    engine::TypeRegistry::instance().add(IoPartner::staticType());
    engine::TypeRegistry::instance().add(IoProbe::staticType());
}

}  // namespace rotor_test

namespace {

using engine::SceneObject;
using engine::Vec3;
using rotor_test::IoPartner;
using rotor_test::IoProbe;

const std::string kFixtures = std::string(ROTOR_TEST_FIXTURES) + "/io/content";

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Matches a substring, so an expected text can leave out the file name or the end of a message. An
// empty list gives false, which makes a check fail when nothing was reported.
bool anyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Puts each line on its own row for failure messages. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A content folder written by the test, with the fixture templates copied in.
class ContentDir {
  public:
    // The two subfolders must exist before write() is used, because opening a file for writing
    // does not create its folders. The copied templates let a test's scene use io_shot and
    // io_turret without writing them; a missing fixture throws from copy_file and fails the test.
    ContentDir() {
        std::filesystem::create_directories(dir.path() / "scenes");
        std::filesystem::create_directories(dir.path() / "templates");
        for (const char* t : {"io_shot.json", "io_turret.json"})
            std::filesystem::copy_file(kFixtures + "/templates/" + t, dir.path() / "templates" / t);
    }
    // Opening for output truncates, so writing the same path again replaces the file, which the
    // reload test depends on. The stream is a temporary that closes at the end of the statement,
    // so the whole text is on disk before a loader reads it. Binary mode keeps the bytes as given
    // on every platform.
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(dir.path() / relative, std::ios::binary) << text;
    }
    std::filesystem::path path() const { return dir.path(); }
    // Loaders go on reading from this folder after they are constructed, so it has to outlive
    // them. The tests declare the ContentDir first, which makes it the last to be destroyed.
    rotor_test::TempDir dir;
};

class SceneLoaderTest : public ::testing::Test {
  protected:
    // GoogleTest calls this once, before the first test of the suite, so the types are in the
    // registry before any loader here is made.
    static void SetUpTestSuite() { rotor_test::registerIoTestTypes(); }
    void SetUp() override {
        // The log's error list outlives a single test. Clearing it lets a test that ends by
        // expecting Log::errors() to be empty speak only for itself.
        engine::Log::clearErrors();
        engine::Log::setPrintLevel(engine::LogLevel::Error);
        // The sink captures this fixture object, and GoogleTest makes a new one for each test. It
        // must therefore be removed in TearDown.
        engine::Log::setSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) logged.push_back(m);
        });
    }
    // Without this, a message logged after the test would be pushed into the vector of a destroyed
    // fixture.
    void TearDown() override { engine::Log::setSink({}); }
    // Error lines logged since the test began or since its last clear(). Some failures, such as a
    // run-time copy that cannot be made, return only null, so their reason is looked up here.
    std::vector<std::string> logged;
};

// ---- the good fixture ----

TEST_F(SceneLoaderTest, LoadsObjectsTransformsAndEveryFieldKind) {
    engine::SceneLoader loader(kFixtures);
    // Scenes are asked for by the "name" inside the file, not by the file's own name.
    auto scene = loader.load("io basic");
    ASSERT_TRUE(scene) << joined(loader.lastErrors());
    EXPECT_EQ(scene->name(), "io basic");

    SceneObject* player = scene->find("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), engine::Layers::find("Player"));
    expectNear(player->transform().localPosition(), Vec3(1, 2, 3));
    expectNear(player->transform().eulerAngles(), Vec3(0, 90, 0));
    expectNear(player->transform().localScale(), Vec3(2));
    // The second argument makes find() look at inactive objects as well. The missile is inactive,
    // as the check below confirms.
    SceneObject* missile = scene->find("Player/weapon/Missile", true);
    ASSERT_TRUE(missile);
    EXPECT_FALSE(missile->activeSelf());

    IoProbe* p = scene->find("Probe")->getComponent<IoProbe>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, -4);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->armed);
    EXPECT_EQ(p->label, "hello");
    expectNear(p->offset, Vec3(0.5f, -1, 2));
    EXPECT_EQ(p->stance, rotor_test::Stance::High);
    // Exact comparison of floats works here because 1 and 0.5 have exact binary forms.
    EXPECT_EQ(p->weights, (std::vector<float>{1, 0.5f}));
    // The size is asserted before indexing, since ASSERT leaves the test at once while EXPECT
    // would go on and read past the end of a short list.
    ASSERT_EQ(p->waypoints.size(), 2u);
    EXPECT_EQ(p->waypoints[0].get(), player);
    EXPECT_EQ(p->waypoints[1].get(), missile);
    EXPECT_EQ(p->target.get(), missile);  // an inactive object is still a valid reference
    EXPECT_EQ(p->partner.get(), player->getComponent<IoPartner>());
    EXPECT_EQ(p->shot.name, "io_shot");
    EXPECT_FALSE(p->enabled());
}

// Loading only builds the objects. The partner is still asleep after loadNow() and wakes in the
// first frame(), so code that needs awake() to have run has to step the engine once after a load.
TEST_F(SceneLoaderTest, ObjectsWakeInTheEnginesCreationStepNotWhileLoading) {
    engine::Engine engine;
    engine::SceneLoader loader(kFixtures);
    engine::installSceneLoader(engine, loader);
    ASSERT_TRUE(engine.loadNow("io basic"));
    IoPartner* partner = engine.scene().find("Player")->getComponent<IoPartner>();
    EXPECT_FALSE(partner->woke);
    engine.frame(1.0f / 60);
    EXPECT_TRUE(partner->woke);
}

TEST_F(SceneLoaderTest, TemplateInstancesAreClonesWithOverridesAndTheirOwnReferences) {
    engine::SceneLoader loader(kFixtures);
    auto scene = loader.load("io basic");
    ASSERT_TRUE(scene) << joined(loader.lastErrors());

    // Without a "name" the copy is named after the template.
    SceneObject* left = scene->find("io_turret(Clone)");
    ASSERT_TRUE(left);
    expectNear(left->transform().position(), Vec3(10, 0, 0));
    // A component type the root already has changes it; a new type is added; children are added.
    ASSERT_EQ(left->getComponents<IoProbe>().size(), 1u);
    EXPECT_EQ(left->getComponent<IoProbe>()->label, "left turret");
    ASSERT_TRUE(left->getComponent<IoPartner>());
    EXPECT_EQ(left->getComponent<IoPartner>()->value, 3);
    EXPECT_TRUE(left->find("antenna"));
    // Overrides reach children by path.
    SceneObject* barrel = left->find("barrel");
    ASSERT_TRUE(barrel);
    EXPECT_EQ(barrel->tag(), "Barrel");
    ASSERT_EQ(barrel->getComponents<IoPartner>().size(), 1u);
    EXPECT_EQ(barrel->getComponent<IoPartner>()->value, 5);
    expectNear(left->find("barrel/muzzle")->transform().localPosition(), Vec3(0, 0, 2));

    // References inside the template point into this copy; "Player" is not in it and comes from the scene.
    IoProbe* lp = left->getComponent<IoProbe>();
    // Each copy must resolve template references within itself first. If the paths were looked up
    // in the whole scene instead, the two turrets, which both have a "barrel/muzzle", could end up
    // sharing one target.
    EXPECT_EQ(lp->target.get(), left->find("barrel/muzzle"));
    EXPECT_EQ(lp->partner.get(), barrel->getComponent<IoPartner>());
    EXPECT_EQ(barrel->getComponent<IoPartner>()->owner.get(), left);  // "Turret", the template root's name
    ASSERT_EQ(lp->waypoints.size(), 3u);
    EXPECT_EQ(lp->waypoints[0].get(), left);
    EXPECT_EQ(lp->waypoints[1].get(), left->find("barrel/muzzle"));
    EXPECT_EQ(lp->waypoints[2].get(), scene->find("Player"));

    // A named instance keeps the template's values and has references of its own.
    SceneObject* right = scene->find("right turret");
    ASSERT_TRUE(right);
    IoProbe* rp = right->getComponent<IoProbe>();
    EXPECT_EQ(rp->label, "turret");
    EXPECT_EQ(rp->target.get(), right->find("barrel/muzzle"));
    EXPECT_EQ(right->find("barrel")->tag(), "Untagged");
    EXPECT_EQ(right->find("barrel")->getComponent<IoPartner>()->value, 1);
    EXPECT_FALSE(right->find("antenna"));
}

TEST_F(SceneLoaderTest, RunTimeCopiesAreNamedCloneAndResolveIntoTheCopyAndTheScene) {
    engine::Engine engine;
    engine::SceneLoader loader(kFixtures);
    engine::installSceneLoader(engine, loader);
    ASSERT_TRUE(engine.loadNow("io basic"));
    // Runs the creation step of the loaded scene first, so the copies below are made in a scene
    // that is already running.
    engine.frame(1.0f / 60);

    SceneObject* shot = engine.scene().instantiate("io_shot", Vec3(4, 5, 6), engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->name(), "io_shot(Clone)");
    // The position passed to instantiate() is where the copy ends up in the world.
    expectNear(shot->transform().position(), Vec3(4, 5, 6));
    EXPECT_TRUE(
        shot->getComponent<IoPartner>()->woke);  // first creation step runs before instantiate returns
    EXPECT_EQ(shot->getComponent<IoPartner>()->value, 9);

    SceneObject* turret = engine.scene().instantiate("io_turret");
    ASSERT_TRUE(turret);
    EXPECT_EQ(turret->getComponent<IoProbe>()->target.get(), turret->find("barrel/muzzle"));
    EXPECT_EQ(turret->getComponent<IoProbe>()->waypoints[2].get(), engine.scene().find("Player"));
    // SetUp cleared this list, so the check covers the load, the frame and both copies. It catches
    // a problem that was logged although a copy was still returned.
    EXPECT_TRUE(engine::Log::errors().empty()) << joined(engine::Log::errors());
}

TEST_F(SceneLoaderTest, ARunTimeCopyWhoseSceneReferenceIsMissingIsNotMade) {
    // "Player" is not in this scene: the turret's third waypoint cannot be resolved.
    ContentDir c;
    c.write("scenes/empty.json", R"({"name": "empty", "objects": [{"name": "Ground"}]})");
    engine::Engine engine;
    engine::SceneLoader loader(c.path());
    engine::installSceneLoader(engine, loader);
    // The scene loads although the folder holds a turret template that could not be resolved in
    // it. A template's references to the scene matter only once a copy is made.
    ASSERT_TRUE(engine.loadNow("empty"));
    EXPECT_EQ(engine.scene().instantiate("io_turret"), nullptr);
    // A frame is stepped before searching, so a half-made copy waiting for the creation step would
    // have had its chance to appear. The search includes inactive objects for the same reason.
    engine.frame(1.0f / 60);
    EXPECT_FALSE(engine.scene().find("io_turret(Clone)", true));
    // The problem is placed in the template file, where the reference is written, and not in the
    // scene. List positions count from zero, so the third waypoint is /waypoints/2.
    EXPECT_TRUE(anyContains(logged,
                            "content/templates/io_turret.json: /root/components/0/waypoints/2: "
                            "unresolved reference \"Player\""))
        << joined(logged);
}

TEST_F(SceneLoaderTest, EveryFixtureSceneAndTemplateValidates) {
    engine::SceneLoader loader(kFixtures);
    // The streamed part is evaluated only when the check fails, so a passing run validates the
    // content once.
    EXPECT_TRUE(loader.validateAll().empty()) << joined(loader.validateAll());
}

// ---- bad files: each case is a tiny scene and the line it must report ----

struct BadCase {
    // Shown through SCOPED_TRACE, so a failure inside the loop names the row it came from.
    const char* what;
    const char* objects;   // the scene's "objects" array
    const char* expected;  // part of one error line (file and JSON pointer included)
};

// Number rows differ in which limit they cross: 3000000000 is above the int maximum of 2147483647,
// 1e39 is above the largest float, about 3.4e38, and 1e400 does not even fit a double. A mass of
// 3.4e38 fits a float but fails the field's own range. In a JSON pointer a slash inside a key is
// written ~1, so the override key "barrel/nozzle" is reported as barrel~1nozzle.
const BadCase kBadCases[] = {
    {"unknown component", R"([{"name": "A", "components": [{"type": "Nope"}]}])",
     "content/scenes/bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
    {"component without type", R"([{"name": "A", "components": [{"value": 1}]}])",
     "/objects/0/components/0: missing \"type\""},
    {"unknown field", R"([{"name": "A", "components": [{"type": "IoPartner", "valeu": 1}]}])",
     "/objects/0/components/0/valeu: unknown field \"valeu\" on IoPartner"},
    {"string for an integer", R"([{"name": "A", "components": [{"type": "IoPartner", "value": "7"}]}])",
     "/objects/0/components/0/value: expected an integer, found string"},
    {"integer too large for int",
     R"([{"name": "A", "components": [{"type": "IoPartner", "value": 3000000000}]}])",
     "/objects/0/components/0/value: integer out of range"},
    {"negative integer too small",
     R"([{"name": "A", "components": [{"type": "IoPartner", "value": -3000000000}]}])",
     "/objects/0/components/0/value: integer out of range"},
    {"fraction for an integer", R"([{"name": "A", "components": [{"type": "IoPartner", "value": 1.5}]}])",
     "/objects/0/components/0/value: expected an integer"},
    {"float beyond float range", R"([{"name": "A", "components": [{"type": "IoProbe", "speed": 1e39}]}])",
     "/objects/0/components/0/speed: number out of range"},
    {"number beyond double range", R"([{"name": "A", "components": [{"type": "IoProbe", "speed": 1e400}]}])",
     "content/scenes/bad.json: /objects/0/components/0/speed: number out of range"},
    {"bool as number", R"([{"name": "A", "components": [{"type": "IoProbe", "armed": 1}]}])",
     "/objects/0/components/0/armed: expected true or false"},
    {"bad element of a list",
     R"([{"name": "A", "components": [{"type": "IoProbe", "weights": [1, "x", 2]}]}])",
     "/objects/0/components/0/weights/1: expected a number"},
    {"short vector", R"([{"name": "A", "components": [{"type": "IoProbe", "offset": [1, 2]}]}])",
     "/objects/0/components/0/offset: expected an array of 3 numbers"},
    {"enabled not a bool", R"([{"name": "A", "components": [{"type": "IoProbe", "enabled": "no"}]}])",
     "/objects/0/components/0/enabled: expected true or false"},
    {"unresolved reference", R"([{"name": "A", "components": [{"type": "IoProbe", "target": "Nobody"}]}])",
     "/objects/0/components/0/target: unresolved reference \"Nobody\""},
    {"unresolved path", R"([{"name": "A", "components": [{"type": "IoProbe", "target": "A/none"}]}])",
     "/objects/0/components/0/target: unresolved reference \"A/none\""},
    {"unresolved element of a list",
     R"([{"name": "A", "components": [{"type": "IoProbe", "waypoints": ["A", "Ghost"]}]}])",
     "/objects/0/components/0/waypoints/1: unresolved reference \"Ghost\""},
    {"ambiguous reference",
     R"([{"name": "Twin"}, {"name": "Twin"}, {"name": "A", "components": [{"type": "IoProbe", "target": "Twin"}]}])",
     "/objects/2/components/0/target: ambiguous reference \"Twin\""},
    {"object without the component",
     R"([{"name": "Plain"}, {"name": "A", "components": [{"type": "IoProbe", "partner": "Plain"}]}])",
     "/objects/1/components/0/partner: object \"Plain\" has no IoPartner"},
    {"reference of the wrong kind", R"([{"name": "A", "components": [{"type": "IoProbe", "target": 5}]}])",
     "/objects/0/components/0/target: expected the path of an object"},
    {"unknown template in a field", R"([{"name": "A", "components": [{"type": "IoProbe", "shot": "nope"}]}])",
     "/objects/0/components/0/shot: unknown template \"nope\""},
    {"unknown template instance", R"([{"template": "nope"}])",
     "/objects/0/template: unknown template \"nope\""},
    {"override of a missing child", R"([{"template": "io_turret", "override": {"barrel/nozzle": {}}}])",
     "/objects/0/override/barrel~1nozzle: no child \"barrel/nozzle\" in template \"io_turret\""},
    {"bad field inside an override",
     R"([{"template": "io_turret", "override": {"barrel": {"components": [{"type": "IoPartner", "value": []}]}}}])",
     "/objects/0/override/barrel/components/0/value: expected an integer, found array"},
    {"unknown object key", R"([{"name": "A", "colour": [1, 0, 0]}])",
     "/objects/0/colour: unknown key \"colour\""},
    {"override on a plain object", R"([{"name": "A", "override": {}}])", "/objects/0/override: unknown key"},
    {"object without name", R"([{"tag": "x"}])", "/objects/0: missing \"name\""},
    {"object not an object", R"([42])", "/objects/0: expected an object, found number"},
    {"bad rotation", R"([{"name": "A", "rotation": [0, "x", 0]}])", "/objects/0/rotation: expected a number"},
    {"bad active", R"([{"name": "A", "active": 1}])", "/objects/0/active: expected true or false"},
    {"layer not a name", R"([{"name": "A", "layer": 8}])", "/objects/0/layer: expected a layer name"},
    {"children not an array", R"([{"name": "A", "children": {}}])", "/objects/0/children: expected an array"},
    {"bad child", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}])",
     "/objects/0/children/0/components/0/type: unknown component type"},
    {"key given twice", R"([{"name": "A", "name": "B"}])",
     "content/scenes/bad.json: /objects/0/name: key \"name\" given twice"},
    // values that size memory or feed the physics have limits
    {"terrain too finely sampled",
     R"([{"name": "A", "components": [{"type": "Terrain", "resolution": 100000}]}])",
     "content/scenes/bad.json: /objects/0/components/0/resolution: must be between 2 and 1025 (found "
     "100000)"},
    {"water with too many cells", R"([{"name": "A", "components": [{"type": "Water", "cells": 100000}]}])",
     "/objects/0/components/0/cells: must be between 1 and 1024 (found 100000)"},
    {"terrain of size 0", R"([{"name": "A", "components": [{"type": "Terrain", "size": 0}]}])",
     "/objects/0/components/0/size: must be between 1 and 100000 (found 0)"},
    {"mass the physics cannot hold",
     R"([{"name": "A", "components": [{"type": "RigidBody", "mass": 3.4e38}]}])",
     "/objects/0/components/0/mass: must be between 0.001 and 100000 (found 3.4e+38)"},
    {"one number of a vector out of range",
     R"([{"name": "A", "components": [{"type": "BoxCollider", "size": [1, 1e6, 1]}]}])",
     "/objects/0/components/0/size/1: must be between 0 and 100000 (found 1000000)"},
    {"out of range inside an override",
     R"([{"template": "io_turret", "override": {"barrel": {"components": [{"type": "RigidBody", "drag": -1}]}}}])",
     "/objects/0/override/barrel/components/0/drag: must be between 0 and 1000 (found -1)"},
    {"position far outside the world", R"([{"name": "A", "position": [0, 1e30, 0]}])",
     "/objects/0/position: must be between -1000000 and 1000000 (found 1e+30)"},
};

TEST_F(SceneLoaderTest, BadScenesReportFileAndJsonPointerAndLoadNothing) {
    for (const BadCase& bc : kBadCases) {
        SCOPED_TRACE(bc.what);
        // Each row gets a new folder and a new loader, so no file or remembered error passes from
        // one case to the next.
        ContentDir c;
        c.write("scenes/bad.json", std::string(R"({"name": "bad", "objects": )") + bc.objects + "}");
        engine::SceneLoader loader(c.path());
        // Drops what the loader logged while indexing, so only messages from load() itself are
        // left to be matched.
        logged.clear();
        EXPECT_EQ(loader.load("bad"), nullptr);
        std::vector<std::string> all = loader.lastErrors();
        // Both sources are searched, so a row states what is reported and not by which way it
        // arrives.
        all.insert(all.end(), logged.begin(), logged.end());
        EXPECT_TRUE(anyContains(all, bc.expected)) << "got:\n" << joined(all);
    }
}

// A range takes both its ends.
TEST_F(SceneLoaderTest, LimitedFieldsTakeTheEndsOfTheirRange) {
    ContentDir c;
    // Between them the values touch both kinds of end: resolution 1025, drag 1000 and a side of
    // 100000 are upper limits, while size 1, mass 0.001 and a side of 0 are lower ones. The
    // rejected values in the table above lie outside the same ranges.
    c.write("scenes/ends.json", R"({"name": "ends", "objects": [{"name": "A", "components": [
        {"type": "Terrain", "resolution": 1025, "size": 1},
        {"type": "RigidBody", "mass": 0.001, "drag": 1000},
        {"type": "BoxCollider", "size": [0, 100000, 0]}]}]})");
    engine::SceneLoader loader(c.path());
    auto scene = loader.load("ends");
    ASSERT_NE(scene, nullptr) << joined(loader.lastErrors());
    SceneObject* a = scene->find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getComponent<engine::Terrain>()->resolution, 1025);
    // 0.001 has no exact binary form, so the check allows a few units of rounding. The limit
    // itself must not reject the rounded value either.
    EXPECT_FLOAT_EQ(a->getComponent<engine::RigidBody>()->mass, 0.001f);
}

TEST_F(SceneLoaderTest, EveryProblemOfAFileIsReportedNotOnlyTheFirst) {
    ContentDir c;
    // The "Player" object is there to satisfy the turret's third waypoint. Without it, the
    // template instance would add an unresolved reference and the count below would be wrong.
    c.write("scenes/bad.json", R"({"name": "bad", "objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "IoPartner", "value": "x"}]},
        {"name": "B", "components": [{"type": "IoProbe", "target": "Nobody", "speed": true}]},
        {"template": "io_turret", "override": {"missing": {}}},
        {"name": "Player"}
    ], "extra": 1})");
    engine::SceneLoader loader(c.path());
    EXPECT_EQ(loader.load("bad"), nullptr);
    const auto& e = loader.lastErrors();
    // Two problems in the first object, two in the second, one in the override and one unknown
    // top-level key make six. The exact count catches a loader that stops early as well as one
    // that adds follow-on errors for the same mistake.
    EXPECT_EQ(e.size(), 6u) << joined(e);
    for (const char* part :
         {"/objects/0/components/0/type", "/objects/0/components/1/value", "/objects/1/components/0/target",
          "/objects/1/components/0/speed", "/objects/2/override/missing", "/extra: unknown key"})
        EXPECT_TRUE(anyContains(e, part)) << part << "\n" << joined(e);
}

TEST_F(SceneLoaderTest, ALoadRequestTakesEffectAtTheEndOfTheFrame) {
    ContentDir c;
    c.write("scenes/first.json", R"({"name": "first", "objects": [{"name": "Old"}]})");
    c.write("scenes/second.json", R"({"name": "second", "objects": [{"name": "New"}]})");
    engine::Engine engine;
    engine::SceneLoader loader(c.path());
    engine::installSceneLoader(engine, loader);
    ASSERT_TRUE(engine.loadNow("first"));
    // The request is only noted here. The old scene stays current and searchable until frame()
    // ends, so code running in that frame never has its objects replaced under it.
    engine.requestLoad("second");
    EXPECT_EQ(engine.loadedSceneName(), "first");
    EXPECT_TRUE(engine.scene().find("Old"));
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.loadedSceneName(), "second");
    EXPECT_TRUE(engine.scene().find("New"));
    EXPECT_FALSE(engine.scene().find("Old", true));
}

TEST_F(SceneLoaderTest, AFailedLoadKeepsTheRunningScene) {
    ContentDir c;
    c.write("scenes/good.json", R"({"name": "good", "objects": [{"name": "Keeper"}]})");
    c.write("scenes/bad.json",
            R"({"name": "bad", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    engine::Engine engine;
    engine::SceneLoader loader(c.path());
    engine::installSceneLoader(engine, loader);
    ASSERT_TRUE(engine.loadNow("good"));
    engine.requestLoad("bad");
    // The load is attempted at the end of this frame and fails. The new scene must therefore be
    // complete and free of errors before the running one is given up.
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.loadedSceneName(), "good");
    EXPECT_TRUE(engine.scene().find("Keeper"));
    EXPECT_FALSE(engine.scene().find("A", true));
}

TEST_F(SceneLoaderTest, MalformedAndUnusableFilesAreNamedWithTheirProblem) {
    struct FileCase {
        const char* what;
        // Relative to the content folder, because this table covers templates as well as scenes.
        const char* file;
        const char* text;
        const char* expected;
    };
    // The pointer names the place the parser had reached: the truncated file stops where element 0
    // of "objects" should begin, hence /objects/0. Text that fails before anything is entered has
    // no pointer, and the message follows the file name directly.
    const FileCase cases[] = {
        {"truncated JSON", "scenes/broken.json", R"({"name": "broken", "objects": [)",
         "content/scenes/broken.json: /objects/0: parse error"},
        {"not JSON at all", "scenes/broken.json", "garbage",
         "content/scenes/broken.json: parse error at line 1"},
        {"not an object", "scenes/broken.json", "[1, 2]",
         "content/scenes/broken.json: expected a scene object"},
        {"no name", "scenes/broken.json", R"({"objects": []})",
         "content/scenes/broken.json: /name: expected"},
        {"empty name", "scenes/broken.json", R"({"name": "", "objects": []})",
         "/name: expected the scene's name"},
        {"template without root", "templates/t.json", R"({"name": "t"})",
         "content/templates/t.json: missing \"root\""},
    };
    for (const FileCase& fc : cases) {
        SCOPED_TRACE(fc.what);
        ContentDir c;
        c.write(fc.file, fc.text);
        logged.clear();
        engine::SceneLoader loader(c.path());
        // validateAll() is used instead of load() because a file with no readable name cannot be
        // asked for by name, and a template is not a scene.
        std::vector<std::string> all = loader.validateAll();
        EXPECT_TRUE(anyContains(all, fc.expected)) << joined(all);
    }
}

TEST_F(SceneLoaderTest, AnUnknownSceneNameAlsoListsTheFilesThatCouldNotBeRead) {
    ContentDir c;
    // Broken before its name, so the index cannot tell which scene it was meant to be.
    c.write("scenes/broken.json", R"({"objects": [)");
    engine::SceneLoader loader(c.path());
    EXPECT_EQ(loader.load("flight test"), nullptr);
    // The count in brackets is of the index problems. The copied templates are sound, so the
    // broken scene is the only one, and its own line is listed after the unknown name as a likely
    // cause.
    EXPECT_TRUE(anyContains(loader.lastErrors(),
                            "no scene named \"flight test\" (1 content problems were logged at start-up)"))
        << joined(loader.lastErrors());
    EXPECT_TRUE(anyContains(loader.lastErrors(), "content/scenes/broken.json: /objects/0: parse error"))
        << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, TwoFilesClaimingOneNameMakeThatNameUnusable) {
    ContentDir c;
    c.write("scenes/a.json", R"({"name": "twin", "objects": []})");
    c.write("scenes/b.json", R"({"name": "twin", "objects": []})");
    engine::SceneLoader loader(c.path());
    // Neither file wins, since picking one would hide the mistake. The message blames b.json and
    // points back to a.json, so it relies on the files being indexed in that order.
    EXPECT_EQ(loader.load("twin"), nullptr);
    EXPECT_TRUE(anyContains(
        loader.lastErrors(),
        "content/scenes/b.json: /name: duplicate scene name \"twin\" (also in content/scenes/a.json)"))
        << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, FilesOverTheSizeCapAreRefusedBeforeReading) {
    ContentDir c;
    c.write("scenes/big.json", R"({"name": "big", "objects": [)" + std::string(300, ' ') + "]}");
    // The second argument is the size cap in bytes. The scene is 330 bytes long, 300 of them
    // spaces, and is otherwise valid, so only the cap can refuse it.
    engine::SceneLoader loader(c.path(), 200);
    EXPECT_EQ(loader.load("big"), nullptr);
    EXPECT_TRUE(anyContains(loader.lastErrors(), "content/scenes/big.json: file is too large"))
        << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, TemplatesThatContainThemselvesAreRefused) {
    ContentDir c;
    // The loop goes through both ways a template can use another: loop_a holds loop_b as a child,
    // and the root of loop_b is itself an instance of loop_a. Expanding them without a check would
    // never end.
    c.write("templates/loop_a.json",
            R"({"name": "loop_a", "root": {"name": "A", "children": [{"template": "loop_b"}]}})");
    c.write("templates/loop_b.json", R"({"name": "loop_b", "root": {"template": "loop_a"}})");
    c.write("scenes/s.json", R"({"name": "s", "objects": [{"template": "loop_a"}]})");
    engine::SceneLoader loader(c.path());
    EXPECT_EQ(loader.load("s"), nullptr);
    EXPECT_TRUE(anyContains(loader.lastErrors(), "contains itself")) << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, DeepNestingIsAnErrorNotACrash) {
    std::string objects = R"({"name": "x"})";
    // Each pass wraps the text so far as the only child of a new object, which gives 301 objects
    // inside one another. The text is valid JSON, so the depth alone has to cause the refusal.
    for (int i = 0; i < 300; ++i) objects = R"({"name": "x", "children": [)" + objects + "]}";
    ContentDir c;
    c.write("scenes/deep.json", R"({"name": "deep", "objects": [)" + objects + "]}");
    engine::SceneLoader loader(c.path());
    EXPECT_EQ(loader.load("deep"), nullptr);
    EXPECT_TRUE(anyContains(loader.lastErrors(), "nested too deeply")) << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, ABrokenTemplateIsReportedAtItsOwnFileAndNoCopyIsMade) {
    ContentDir c;
    c.write(
        "templates/bad_t.json",
        R"({"name": "bad_t", "root": {"name": "R", "components": [{"type": "IoPartner", "value": false}]}})");
    c.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "Ground"}]})");
    c.write("scenes/uses.json", R"({"name": "uses", "objects": [{"template": "bad_t"}]})");
    engine::Engine engine;
    engine::SceneLoader loader(c.path());
    engine::installSceneLoader(engine, loader);
    EXPECT_FALSE(engine.loadNow("uses"));
    // The pointer leads into the template file at /root, although the load was started for a scene
    // that merely uses it.
    EXPECT_TRUE(anyContains(loader.lastErrors(),
                            "content/templates/bad_t.json: /root/components/0/value: expected an integer"))
        << joined(loader.lastErrors());
    // A scene that does not use the broken template still loads from the same folder.
    ASSERT_TRUE(engine.loadNow("s"));
    // The failed load above may have logged the same line. Clearing makes sure that the match
    // below comes from instantiate().
    logged.clear();
    EXPECT_EQ(engine.scene().instantiate("bad_t"), nullptr);
    EXPECT_TRUE(anyContains(logged, "content/templates/bad_t.json: /root/components/0/value"))
        << joined(logged);
}

// ---- reading on demand, the user folder, reloading ----

TEST_F(SceneLoaderTest, IndexingReadsOnlyUpToTheNameAndTheRestIsReportedWhenTheFileIsUsed) {
    ContentDir c;
    c.write("scenes/late.json", R"({"name": "late", "objects": [{"name": "A",,}]})");
    // The scene's name may come after its objects, whose own "name" keys are not the scene's.
    c.write("scenes/after.json", R"({"objects": [{"name": "Inner", "children": [{"name": "Deeper"}]}],
                                    "name": "after"})");
    engine::SceneLoader loader(c.path());
    // The syntax error in late.json comes after its name, so indexing never reaches it and has
    // nothing to report.
    EXPECT_TRUE(loader.content().indexErrors().empty()) << joined(loader.content().indexErrors().report());
    EXPECT_TRUE(loader.content().scene("late"));
    // Only the top-level "name" counts. An index that took the first "name" key it met would list
    // this file under the name of its first object.
    EXPECT_FALSE(loader.content().scene("Inner"));
    EXPECT_FALSE(loader.content().scene("Deeper"));
    auto after = loader.load("after");
    ASSERT_TRUE(after) << joined(loader.lastErrors());
    EXPECT_TRUE(after->find("Inner/Deeper"));
    // Asked twice, a broken file says the same both times.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The first failed attempt must not leave a half-read or empty document behind that the
        // second one would take as loaded.
        EXPECT_EQ(loader.load("late"), nullptr);
        EXPECT_TRUE(
            anyContains(loader.lastErrors(), "content/scenes/late.json: /objects/0/name: parse error"))
            << joined(loader.lastErrors());
    }
}

TEST_F(SceneLoaderTest, TheUserFolderTakesThePlaceOfShippedScenesAndTemplatesOfTheSameName) {
    // Both folders also receive their own io_shot and io_turret. The same name in both folders is
    // a replacement, unlike two files in one folder, which is an error.
    ContentDir shipped, user;
    shipped.write("templates/t.json",
                  R"({"name": "t", "root": {"name": "T", "children": [{"name": "Ours"}]}})");
    shipped.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "Shipped"}, {"template": "t"}]})");
    shipped.write("scenes/kept.json", R"({"name": "kept", "objects": [{"name": "Untouched"}]})");
    // Replacement goes by the name inside the file: mine.json takes the place of t.json because
    // both are called "t".
    user.write("templates/mine.json",
               R"({"name": "t", "root": {"name": "T", "children": [{"name": "Theirs"}]}})");
    user.write("scenes/my_s.json", R"({"name": "s", "objects": [{"name": "Mine"}, {"template": "t"}]})");
    shipped.write("templates/plain.json", R"({"name": "plain", "root": {"name": "P"}})");
    user.write("scenes/new.json", R"({"name": "new", "objects": [{"template": "plain"}]})");
    user.write("scenes/broken.json",
               R"({"name": "broken", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    // The user folder is the third argument, so the default size cap has to be spelled out to
    // reach it.
    engine::SceneLoader loader(shipped.path(), engine::Content::kMaxFileSize, user.path());

    auto s = loader.load("s");
    ASSERT_TRUE(s) << joined(loader.lastErrors());
    EXPECT_TRUE(s->find("Mine"));
    EXPECT_FALSE(s->find("Shipped", true));
    // The template's name is looked up with the user's version first, so the instance gets the
    // child "Theirs" and nothing of the shipped one.
    EXPECT_TRUE(s->find("t(Clone)/Theirs"));
    EXPECT_FALSE(s->find("t(Clone)/Ours", true));
    EXPECT_TRUE(loader.content().scene("s")->fromUser);
    EXPECT_TRUE(loader.load("kept"));
    EXPECT_TRUE(loader.load("new")) << joined(loader.lastErrors());  // a user scene using a shipped template

    // The user's own file is named by where it is, so its maker can find it.
    EXPECT_EQ(loader.load("broken"), nullptr);
    // Normalising gives the path the separators of the platform, so it can be compared as text
    // with the path in the message.
    const std::string where = (user.path() / "scenes/broken.json").lexically_normal().string();
    EXPECT_TRUE(
        anyContains(loader.lastErrors(), where + ": /objects/0/components/0/type: unknown component type"))
        << joined(loader.lastErrors());
}

TEST_F(SceneLoaderTest, AReloadReadsChangedFilesAndKeepsTheRunningSceneWhenTheNewOneDoesNotLoad) {
    ContentDir c;
    c.write("templates/t.json", R"({"name": "t", "root": {"name": "T", "children": [{"name": "First"}]}})");
    c.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "Old"}, {"template": "t"}]})");
    engine::Engine engine;
    engine::SceneLoader loader(c.path());
    engine::installSceneLoader(engine, loader);
    ASSERT_TRUE(engine.loadNow("s"));
    engine.frame(1.0f / 60);

    // Changed scene and template files, read again.
    c.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "New"}, {"template": "t"}]})");
    c.write("templates/t.json", R"({"name": "t", "root": {"name": "T", "children": [{"name": "Second"}]}})");
    // Reads the content folder again and rebuilds the scene that is running now, found by its name
    // "s". The engine takes the new scene only if it loads without a problem.
    engine::ReloadResult good = engine::reloadRunningScene(engine, loader);
    EXPECT_TRUE(good.reloaded) << joined(good.problems);
    EXPECT_TRUE(good.problems.empty()) << joined(good.problems);
    EXPECT_TRUE(engine.scene().find("New"));
    EXPECT_FALSE(engine.scene().find("Old", true));
    EXPECT_TRUE(engine.scene().find("t(Clone)/Second"));
    // Steps the freshly loaded scene once before a copy is made in it.
    engine.frame(1.0f / 60);
    // Copies made at run time come from the new reading too.
    ASSERT_TRUE(engine.scene().instantiate("t"));

    // A broken change: every problem is listed and the running scene stays.
    c.write("scenes/s.json", R"({"name": "s", "objects": [{"name": "Newer", "components": [{"type": "Nope"}]},
                                                         {"template": "gone"}]})");
    // The file has two separate mistakes, an unknown component type and an unknown template, and
    // both must be in the result. Reporting just the first would cost one reload for each fix.
    engine::ReloadResult bad = engine::reloadRunningScene(engine, loader);
    EXPECT_FALSE(bad.reloaded);
    EXPECT_TRUE(anyContains(bad.problems,
                            "content/scenes/s.json: /objects/0/components/0/type: unknown component type"))
        << joined(bad.problems);
    EXPECT_TRUE(anyContains(bad.problems, "content/scenes/s.json: /objects/1/template"))
        << joined(bad.problems);
    EXPECT_TRUE(engine.scene().find("New"));
    EXPECT_FALSE(engine.scene().find("Newer", true));
    engine.frame(1.0f / 60);
    // The failed reload must not take away the templates that the kept scene relies on.
    EXPECT_TRUE(engine.scene().instantiate("t"));  // the kept scene still makes its copies

    // A file that no longer parses, and one removed.
    c.write("scenes/s.json", R"({"name": "s", "objects": [)");
    // The name comes before the break, so the index still finds "s" and the parse error is
    // reported. The next reload, after the file is removed, fails earlier because no file has that
    // name.
    bad = engine::reloadRunningScene(engine, loader);
    EXPECT_FALSE(bad.reloaded);
    EXPECT_TRUE(anyContains(bad.problems, "content/scenes/s.json: /objects/0: parse error"))
        << joined(bad.problems);
    std::filesystem::remove(c.path() / "scenes/s.json");
    bad = engine::reloadRunningScene(engine, loader);
    EXPECT_FALSE(bad.reloaded);
    EXPECT_TRUE(anyContains(bad.problems, "no scene named \"s\"")) << joined(bad.problems);
    // Three failed reloads in a row have left the scene from the first, successful one in place.
    EXPECT_TRUE(engine.scene().find("New"));
}

TEST(JsonFileTest, ParseErrorsCarryTheJsonPointerOfThePlaceReached) {
    // A pointer ends at the element being read: after "[1, 2," the next would be index 2, giving
    // /a/b/2. In keys, ~ is written ~0 and / is written ~1, so "a~b/c" becomes a~0b~1c.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a": {"b": [1, 2, }]}})", "f.json: /a/b/2: parse error"},
        {R"({"a~b/c": tru})", "f.json: /a~0b~1c: parse error"},
        {R"({"a": 1, "a": 2})", "f.json: /a: key \"a\" given twice"},
        {R"({"a": [1e999]})", "f.json: /a/0: number out of range"},
        {"", "f.json: parse error"},
    };
    for (auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        engine::LoadErrors errors;
        nlohmann::json out;
        EXPECT_FALSE(engine::parseJson(text, "f.json", out, errors));
        // Parsing stops at the first error, so each text gives exactly one message. The assertion
        // also guards the index into the list below.
        ASSERT_EQ(errors.messages().size(), 1u);
        // Only a part is matched, because the rest of the line may carry further detail about the
        // error.
        EXPECT_NE(errors.messages()[0].find(expected), std::string::npos) << errors.messages()[0];
    }
}

TEST(LoadErrorsTest, KeepsOrderDropsRepeatsAndCountsPastTheCap) {
    engine::LoadErrors e;
    e.add("f", "/a", "one");
    e.add("f", "/a", "one");
    e.add("f", "", "two");
    // The repeated line is dropped, and an empty pointer leaves out its part of the message
    // altogether.
    EXPECT_EQ(e.messages(), (std::vector<std::string>{"f: /a: one", "f: two"}));
    for (std::size_t i = 0; i < engine::LoadErrors::kMaxKept + 5; ++i)
        e.add("f", "/" + std::to_string(i), "x");
    EXPECT_EQ(e.messages().size(), engine::LoadErrors::kMaxKept);
    // Two distinct messages from above and kMaxKept + 5 new ones from the loop make kMaxKept + 7.
    // The dropped repeat is not counted, while messages past the cap are counted but not kept.
    EXPECT_EQ(e.count(), engine::LoadErrors::kMaxKept + 7);
    // The report ends with how many were left out, kMaxKept + 7 less kMaxKept, so a long list is
    // not mistaken for a complete one.
    EXPECT_EQ(e.report().back(), "... and 7 more errors");
}

}  // namespace

// Primitives, model files, wrecks and the moving parts they spawn (headless).
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Spin.h"

using namespace engine;

namespace {

// Every triangle's winding normal points away from the shape's centre (culling relies on it).
int inwardTriangles(const Mesh& m, const Vec3& centre) {
    // The test is meaningful only if `centre` lies behind the plane of every face, as it does
    // inside a convex shape.
    int bad = 0;
    // The bound i + 2 skips an incomplete triangle at the end instead of reading past the indices.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        // Only the sign matters, so the normal is not normalised. Zero counts as bad too, which
        // also catches triangles without area, whose cross product is zero.
        if (glm::dot(n, (a + b + c) / 3.0f - centre) <= 0) ++bad;
    }
    return bad;
}

}  // namespace

TEST(Primitives, FacesPointOutwardsAndFitTheUnitBox) {
    // The plane is left out because it is flat: it has no inside to face away from and does not
    // fill the box.
    for (const char* name : {"box", "cylinder", "cone", "sphere", "wedge"}) {
        SCOPED_TRACE(name);
        auto m = primitiveMesh(name);
        ASSERT_TRUE(m);
        EXPECT_GT(m->triangleCount(), 0u);
        // The wedge's centre of volume sits low and back.
        const Vec3 centre = std::string(name) == "wedge" ? Vec3(0, -0.2f, -0.2f) : Vec3(0);
        EXPECT_EQ(inwardTriangles(*m, centre), 0);
        // Compares the whole corner with (0.5, 0.5, 0.5), so the shape must reach the box on all
        // three axes, not merely stay inside it. The next line does the same for the opposite
        // corner.
        EXPECT_LE(glm::length(m->boundsMax - Vec3(0.5f)), 1e-4f);
        EXPECT_LE(glm::length(m->boundsMin + Vec3(0.5f)), 1e-4f);
    }
    auto plane = primitiveMesh("plane");
    EXPECT_GT(plane->vertices[0].normal.y, 0.99f) << "the plane faces up";
    // An unknown name gives null, not a substitute shape.
    EXPECT_EQ(primitiveMesh("teapot"), nullptr);
}

TEST(Primitives, MirroredAppendKeepsFacesOutwards) {
    Mesh m;
    Mat4 mirror(1);
    // A scale of -1 on one axis reverses the winding of every triangle, so append has to swap it
    // back for such a matrix. The cone is symmetric about the origin in x, so the centre stays (0,
    // 0, 0).
    mirror[0][0] = -1;
    m.append(*primitiveMesh("cone"), mirror);
    EXPECT_EQ(inwardTriangles(m, Vec3(0)), 0);
}

TEST(Models, EveryModelFileLoadsWithParts) {
    auto& lib = ModelLibrary::instance();
    // Library and log are both cleared before the first lookup, so the final check is about errors
    // from loading the files in this test.
    lib.clear();
    Log::clearErrors();
    const auto names = lib.names();
    // Guards against a wrong or empty directory, where the loop below would pass without checking
    // anything.
    ASSERT_GE(names.size(), 20u);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        auto m = lib.find(n);
        ASSERT_TRUE(m);
        EXPECT_GT(m->partCount(), 0);
        ASSERT_TRUE(m->mesh);
        EXPECT_GT(m->mesh->triangleCount(), 0u);
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

TEST(Models, VehiclesHaveTheirMovingPartsAndWrecks) {
    auto& lib = ModelLibrary::instance();
    // Child names are paths from the model's root: "Body/Barrel" is the Barrel inside Body.
    const std::map<std::string, std::vector<std::string>> parts = {
        {"helicopter", {"MainRotor", "TailRotor"}},
        {"enemy_helicopter", {"MainRotor", "TailRotor"}},
        {"soldier", {"LeftArm", "RightArm", "LeftLeg", "RightLeg"}},
        {"aa_gun", {"Body", "Body/Barrel"}},
        {"drone", {"Propeller"}},
    };
    for (const auto& [model, children] : parts) {
        auto m = lib.find(model);
        ASSERT_TRUE(m) << model;
        for (const std::string& c : children) EXPECT_TRUE(m->find(c)) << model << " has " << c;
    }
    EXPECT_GT(lib.find("helicopter")->find("MainRotor")->spinSpeed, 0);
    for (const char* v : {"helicopter", "enemy_helicopter", "jet", "drone", "truck", "ship", "patrol_boat",
                          "carrier", "aa_gun", "turret"}) {
        SCOPED_TRACE(v);
        auto base = lib.find(v);
        auto wreck = lib.find(std::string(v) + "_wreck");
        ASSERT_TRUE(base && wreck);
        EXPECT_TRUE(wreck->children.empty()) << "a wreck's parts are fixed";
        // Everything of the vehicle is in the wreck, darker.
        std::size_t tris = base->mesh->triangleCount();
        // A node's mesh leaves out its children, so their triangles are added level by level, for
        // aa_gun first Body and then Body/Barrel. It is a std::function because the lambda calls
        // itself.
        std::function<void(const ModelNode&)> add = [&](const ModelNode& n) {
            for (const ModelNode& c : n.children) {
                tris += c.mesh->triangleCount();
                add(c);
            }
        };
        add(*base);
        // An exact match finds both a part left out and a part added twice.
        EXPECT_EQ(wreck->mesh->triangleCount(), tris);
        // The mean of red + green + blue per vertex, from 0 to 3. Dividing by the vertex count
        // keeps the wreck's extra parts from counting as extra brightness.
        auto brightness = [](const Mesh& m) {
            float s = 0;
            for (const Vertex& vx : m.vertices) s += glm::dot(Vec3(unpackColour(vx.colour)), Vec3(1));
            return s / float(m.vertices.size());
        };
        // The wreck must be at least a fifth darker than the vehicle's main body: if the body
        // averages 1.5, the wreck must stay below 1.2.
        EXPECT_LT(brightness(*wreck->mesh), brightness(*base->mesh) * 0.8f);
    }
}

// Templates place muzzles, smoke and the walk by these pivots, and spin the parts about these axes.
TEST(Models, MovingPartsKeepThePivotsTheGameUses) {
    auto& lib = ModelLibrary::instance();
    struct Case {
        const char* model;
        const char* part;
        Vec3 pivot;
        Vec3 spinAxis;  // (0, 0, 0): the part does not spin by itself
    } cases[] = {
        {"drone", "Propeller", {0, 0, -1.68f}, {0, 0, 1}}, {"carrier", "Radar", {14, 32.5f, -12}, {0, 1, 0}},
        {"soldier", "LeftArm", {-0.33f, 1.54f, 0}, {}},    {"soldier", "RightArm", {0.33f, 1.54f, 0}, {}},
        {"soldier", "LeftLeg", {-0.13f, 0.95f, 0}, {}},    {"soldier", "RightLeg", {0.13f, 0.95f, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + "#" + c.part);
        auto m = lib.find(c.model);
        ASSERT_TRUE(m);
        const ModelNode* part = m->find(c.part);
        ASSERT_TRUE(part);
        EXPECT_LT(glm::length(part->position - c.pivot), 1e-3f);
        // A zero axis cannot be normalised, so parts that do not spin take the other branch and
        // are checked by speed alone.
        if (glm::length(c.spinAxis) > 0) {
            EXPECT_GT(part->spinSpeed, 0);
            // Allows about 2.6 degrees of tilt but not an axis pointing the opposite way, which
            // would give -1 and mean the part turns backwards.
            EXPECT_GT(glm::dot(glm::normalize(part->spinAxis), c.spinAxis), 0.999f);
        } else {
            EXPECT_EQ(part->spinSpeed, 0);
        }
    }
    // The placed drones turn a propeller object of their own: its model must not spin again, and the
    // airframe must not bring a second propeller.
    EXPECT_TRUE(lib.find("drone_propeller")->children.empty());
    EXPECT_TRUE(lib.find("drone_airframe")->children.empty());
}

TEST(Models, BadFilesNameTheProblem) {
    Log::clearErrors();
    EXPECT_FALSE(ModelLibrary::parse(R"({"parts": [{"shape": "blob"}]})", "odd.json"));
    // Has to stop the test on failure, because the next line calls back() on this list.
    ASSERT_FALSE(Log::errors().empty());
    // The message must give the path to the faulty entry, including its index in the array, and
    // not just the file.
    EXPECT_NE(Log::errors().back().find("odd.json.parts[0]"), std::string::npos) << Log::errors().back();
    EXPECT_FALSE(ModelLibrary::parse(R"({"parts": [{"shape": "box", "scale": [1, 2]}]})", "short.json"));
    EXPECT_FALSE(ModelLibrary::parse(R"({"children": [{"parts": []}]})", "anon.json"))
        << "children need names";
    EXPECT_FALSE(ModelLibrary::parse("{", "broken.json"));
    // The errors provoked here are removed so that they do not show up in later tests that expect
    // an empty log.
    Log::clearErrors();
}

TEST(MeshRenderers, ModelsSpawnSpinningChildObjects) {
    // The clock is shared by the whole process, so it is reset before the engine starts.
    Time::reset();
    Engine eng;
    SceneObject& heli = eng.scene().create("Player");
    // Layer and model are set before the first frame, since the child objects are looked for right
    // after it and must already carry the layer.
    heli.setLayer(8);
    auto* r = heli.addComponent<MeshRenderer>();
    r->model = "helicopter";
    eng.frame(1.0f / 60);
    SceneObject* rotor = eng.scene().find("Player/MainRotor");
    ASSERT_TRUE(rotor);
    EXPECT_EQ(rotor->layer(), 8) << "parts take the layer of the model";
    ASSERT_TRUE(rotor->getComponent<Spin>());
    ASSERT_TRUE(eng.scene().find("Player/TailRotor"));
    const Quat before = rotor->transform().localRotation();
    for (int i = 0; i < 5; ++i) eng.frame(1.0f / 60);
    // For unit quaternions this is the cosine of half the angle between them, so below 0.999 means
    // a turn of more than about 5 degrees. The absolute value is needed because q and -q are the
    // same rotation.
    EXPECT_LT(std::abs(glm::dot(before, rotor->transform().localRotation())), 0.999f) << "the rotor turns";
    // The main body draws only its own parts; the rotor has its own renderer.
    EXPECT_EQ(r->mesh(), ModelLibrary::instance().find("helicopter")->mesh.get());
    EXPECT_TRUE(rotor->getComponent<MeshRenderer>()->mesh());
}

TEST(MeshRenderers, MaterialSwapsAtRunTime) {
    Time::reset();
    Engine eng;
    SceneObject& truck = eng.scene().create("Truck");
    auto* r = truck.addComponent<MeshRenderer>();
    r->model = "truck";
    eng.frame(1.0f / 60);
    // The truck starts without a texture, so the one found after setTexture can only come from
    // that call.
    EXPECT_FALSE(r->material().mainTexture);
    r->setTexture("burnt");
    ASSERT_TRUE(r->material().mainTexture);
    EXPECT_EQ(r->material().mainTexture->name(), "burnt");
    // Applied after the texture, on a renderer that has already been through a frame, as a swap
    // during play would be.
    r->setColour(Vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(r->material().colour, Vec4(0.5f, 0.5f, 0.5f, 1));
    r->setEnabled(false);
    EXPECT_FALSE(r->enabled());
}

// The coarser levels of a mesh, for far instances and shadow casters (headless).
#include <gtest/gtest.h>

#include "engine/render/MeshLod.h"
#include "engine/render/Model.h"

using namespace engine;

namespace {

Mesh boundedSphere(int segments, int rings) {
    Mesh m = primitives::sphere(segments, rings);
    m.computeBounds();
    return m;
}

int facingInwards(const Mesh& m) {
    int bad = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) ++bad;
    }
    return bad;
}

}  // namespace

TEST(MeshLods, EachLevelIsCoarserAndStaysInsideTheSourceBounds) {
    const Mesh source = boundedSphere(64, 40);
    const std::vector<MeshLod> lods = buildLods(source);
    ASSERT_GE(lods.size(), 2u);
    std::size_t triangles = source.triangleCount();
    float error = 0;
    for (std::size_t i = 0; i < lods.size(); ++i) {
        SCOPED_TRACE(i);
        const Mesh& m = *lods[i].mesh;
        EXPECT_LT(m.triangleCount(), triangles);
        EXPECT_GT(m.triangleCount(), 0u);
        EXPECT_GT(lods[i].error, error);
        triangles = m.triangleCount();
        error = lods[i].error;
        // Culled as the source is, drawn within a cube of it, still facing out.
        EXPECT_EQ(m.boundsCentre, source.boundsCentre);
        EXPECT_EQ(m.boundsRadius, source.boundsRadius);
        Mesh own = m;
        own.computeBounds();
        const Vec3 slack(lods[i].error * 2 + 1e-5f);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(own.boundsMin, source.boundsMin - Vec3(1e-5f))));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(own.boundsMax, source.boundsMax + Vec3(1e-5f))));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(own.boundsMin, source.boundsMin + slack)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(own.boundsMax, source.boundsMax - slack)));
        EXPECT_EQ(facingInwards(m), 0);
        for (std::uint32_t index : m.indices) ASSERT_LT(index, m.vertices.size());
    }
    // The level picked for an allowed error.
    EXPECT_EQ(pickLod(lods, 0), -1);
    EXPECT_EQ(pickLod(lods, lods[0].error), 0);
    EXPECT_EQ(pickLod(lods, 1e9f), int(lods.size()) - 1);
}

TEST(MeshLods, CubesSmallerThanTheFeaturesKeepHardEdgesAndColours) {
    // A box's corners lie in cubes of their own: the same twelve faces, flat, each in its colour.
    Mesh box;
    box.append(primitives::box(), Mat4(1), Vec4(1, 0, 0, 1));
    box.computeBounds();
    const Mesh m = clusterVertices(box, 0.3f);
    EXPECT_EQ(m.triangleCount(), 12u);
    for (const Vertex& v : m.vertices) {
        EXPECT_FLOAT_EQ(glm::length(v.normal), 1.0f);
        EXPECT_FLOAT_EQ(std::max({std::abs(v.normal.x), std::abs(v.normal.y), std::abs(v.normal.z)}), 1.0f);
        EXPECT_EQ(v.colour, packColour(Vec4(1, 0, 0, 1)));
    }
    // A cube larger than the box folds it away entirely, and a box is already too simple for levels.
    EXPECT_TRUE(clusterVertices(box, 2.0f).indices.empty());
    EXPECT_TRUE(buildLods(box).empty());
}

TEST(MeshLods, EmptyMeshesGiveEmptyLevels) {
    const Mesh empty;
    EXPECT_TRUE(clusterVertices(empty, 0.5f).vertices.empty());
    EXPECT_TRUE(buildLods(empty).empty());
    EXPECT_EQ(pickLod({}, 10), -1);
}

TEST(MeshLods, LoadedModelsCarryLevelsForTheirDetailedParts) {
    // The ship is among the most detailed models: its hull and its turrets both get coarser levels.
    auto ship = ModelLibrary::instance().find("ship");
    ASSERT_TRUE(ship);
    EXPECT_FALSE(ship->lods.empty());
    EXPECT_EQ(ship->mesh->name, "ship");
    auto turret = ModelLibrary::instance().find("turret#Barrel");
    ASSERT_TRUE(turret);
    EXPECT_FALSE(turret->lods.empty());
    EXPECT_EQ(turret->mesh->name, "turret#Barrel");
}

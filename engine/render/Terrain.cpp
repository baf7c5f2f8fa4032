/*
 * Turns a generated height map into the ground of a scene: a coloured mesh, a collider where that
 * header exists, and scattered props. The mesh, collider, height queries and props all read the
 * same stored map, so it has to be generated before anything else. Building runs once, from awake
 * or earlier when another component needs the heights first. Props come from one seeded number
 * stream, so the order of the draws is part of the result.
 */
#include "engine/render/Terrain.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sky.h"
#if __has_include("engine/physics/HeightFieldCollider.h")
#include "engine/physics/HeightFieldCollider.h"
#define ROTOR_HAVE_HEIGHTFIELD 1
#endif

namespace engine {

ENGINE_DEFINE_COMPONENT(Terrain, t) {
    t.field("theme", &Terrain::theme);
    t.field("size", &Terrain::size, {1, 100000});
    t.field("resolution", &Terrain::resolution, {2, 1025});
    t.field("seed", &Terrain::seed);
    t.field("heightScale", &Terrain::heightScale, {-100, 100});
    t.field("props", &Terrain::props, {0, 10000});
}

// Makes one vertex per sample and two triangles per cell, in the map's own space with a corner at
// the origin. 129 samples a side give 16641 vertices and 128 * 128 * 6 = 98304 indices.
std::shared_ptr<Mesh> buildTerrainMesh(const HeightMap& map, const std::string& theme, std::uint32_t seed) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "terrain";
    const int n = map.samples;
    const float half = map.size() * 0.5f;
    mesh->vertices.reserve(static_cast<std::size_t>(n) * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float h = map.at(x, z);
            const Vec3 nrm = map.normal(x, z);
            const float px = float(x) * map.cellSize, pz = float(z) * map.cellSize;
            // Colour takes positions measured from the map's middle, unlike the vertices. The
            // slope argument is 0 on flat ground and grows with steepness: a normal with y 0.8
            // gives 0.36.
            const Vec3 c = groundColour(theme, px - half, pz - half, h, 1 - nrm.y * nrm.y, seed);
            // The city's texture repeats once a block, lined up with the streets (every 120 units).
            const Vec2 uv = theme == "city" ? Vec2((px - half) / 120.0f, (pz - half) / 120.0f)
                                            : Vec2(float(x) / 8.0f, float(z) / 8.0f);
            mesh->vertices.push_back({Vec3(px, h, pz), nrm, packColour(Vec4(c, 1)), uv});
        }
    // Cells split along the same diagonal as the height field collider's.
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const auto i = static_cast<std::uint32_t>(z * n + x);
            const auto w = static_cast<std::uint32_t>(n);
            // Both triangles wind so that they face up. With n = 3 the first cell gives 0, 3, 1
            // and 1, 3, 4, sharing the edge from 1 to 3.
            mesh->indices.insert(mesh->indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
        }
    mesh->computeBounds();
    return mesh;
}

void Terrain::awake() {
    build();
}

void Terrain::build() {
    // Water calls this too and may wake before the terrain; the flag makes the later call from
    // awake do nothing, so props are not placed twice.
    if (built_) return;
    built_ = true;
    if (!Environment::isTheme(theme))
        Log::error("unknown terrain theme \"" + theme + "\" on \"" + object().name() + "\"");
    const std::uint32_t s = static_cast<std::uint32_t>(seed);
    map_ = HeightMap::generate(theme, resolution, size, s, heightScale);
    mesh_ = buildTerrainMesh(map_, theme, s);
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->setMesh(mesh_);
    // The city's streets and paving are a repeating texture, one block to a repeat: painted into the
    // ground's corners (16 units apart, as wide as a street) they came and went between corners and
    // smeared into broad dark bands across the ground.
    if (theme == "city") r->setTexture("city_ground");
    if (object().tag() == "Untagged") object().setTag("Terrain");
#ifdef ROTOR_HAVE_HEIGHTFIELD
    HeightFieldCollider* hf = object().getComponent<HeightFieldCollider>();
    if (!hf) hf = object().addComponent<HeightFieldCollider>();
    hf->setHeights(map_.samples, map_.samples, map_.cellSize, map_.heights);
#endif
    if (props > 0) placeProps();
}

// Samples in the terrain's own space, then takes the point back to the world, so the object's
// position counts. With size 2000 at (-1000, 0, -1000), the world origin samples local (1000,
// 1000), the middle.
float Terrain::heightAt(const Vec3& world) const {
    const Vec3 local = transform().inverseTransformPoint(world);
    return transform().transformPoint(Vec3(local.x, map_.sample(local.x, local.z), local.z)).y;
}

void Terrain::placeProps() {
    SceneObject& holder = scene().create("Props", &object());
    std::uint32_t k = static_cast<std::uint32_t>(seed) * 7919u + 1;
    auto rnd = [&k]() {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The result below
        // skips the low 8 bits, which repeat soonest in such a generator, and can reach exactly 1.
        k = k * 1664525u + 1013904223u;
        return float((k >> 8) & 0xffff) / 65535.0f;
    };
    const float half = map_.size() * 0.5f;
    int placed = 0;
    // Rejected spots cost a try, so 10 props get at most 300 tries and crowded or steep ground may
    // end up with fewer than asked.
    for (int tries = 0; tries < props * 30 && placed < props; ++tries) {
        float x = rnd() * map_.size(), z = rnd() * map_.size();
        std::string model;
        float scale = 0.8f + 0.5f * rnd();
        if (theme == "city") {
            // Buildings stand inside the blocks between the streets (every 120 units, 16 wide).
            const float cx = std::floor((x - half) / 120.0f) * 120.0f + 16 + 52,
                        cz = std::floor((z - half) / 120.0f) * 120.0f + 16 + 52;
            // Four lots to a block, 24 either side of its middle. A lot drawn twice gives the same
            // point and is dropped by the distance test below.
            const float ox = (rnd() < 0.5f ? -1.0f : 1.0f) * 24, oz = (rnd() < 0.5f ? -1.0f : 1.0f) * 24;
            x = cx + ox + half;
            z = cz + oz + half;
            if (x < 0 || z < 0 || x > map_.size() || z > map_.size()) continue;
            const float r = rnd();
            model = r < 0.4f ? "building" : r < 0.75f ? "building_tall" : "building_wide";
            scale = 1;
        } else {
            const float h = map_.sample(x, z);
            const Vec3 nrm = map_.normal(int(x / map_.cellSize), int(z / map_.cellSize));
            // Skips ground steeper than about 32 degrees.
            if (nrm.y < 0.85f) continue;
            const float r = rnd();
            if (theme == "sea") {
                if (h < 4 || h > 35) continue;
                model = r < 0.75f ? "palm_tree" : "rock";
            } else if (theme == "night") {
                if (h < 3) continue;
                model = r < 0.5f ? "tree" : "rock";
            } else if (theme == "desert") {
                model = r < 0.45f ? "rock" : r < 0.85f ? "cactus" : "palm_tree";
            } else if (theme == "snow") {
                model = r < 0.6f ? "pine_tree" : r < 0.85f ? "snowdrift" : "rock";
            } else {
                continue;
            }
        }
        bool duplicate = false;
        // `placed` grows only on success, so the numbers in the names run without gaps.
        const std::string name = model + " " + std::to_string(placed);
        for (SceneObject* c : holder.children()) {
            const Vec3 lp = c->transform().localPosition();
            if (std::hypot(lp.x - x, lp.z - z) < 6) duplicate = true;
        }
        if (duplicate) continue;
        SceneObject& o = scene().create(name, &holder);
        o.transform().setLocalPosition(Vec3(x, map_.sample(x, z) - 0.2f, z));
        // Buildings stay square to the streets and draw no number here; the other themes use one
        // more draw for each prop placed.
        o.transform().setLocalEulerAngles(Vec3(0, theme == "city" ? 0 : rnd() * 360, 0));
        o.transform().setLocalScale(Vec3(scale));
        MeshRenderer* r = o.addComponent<MeshRenderer>();
        r->model = model;
        r->isStatic = true;
        ++placed;
    }
}

}  // namespace engine

/*
 * Builds the sea surface and ties it to the terrain below. Waking makes the grid, its material and
 * a collider; if the scene has a Terrain, the grid's texture coordinates are then rewritten to
 * look up a shore texture made from its height map. That texture's pixels are painted later, on
 * first read, from a copy of the map. The sky's colour is read on waking and again at start,
 * because the Sky may not have been enabled the first time.
 */
#include "engine/render/Water.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#if __has_include("engine/physics/BoxCollider.h")
#include "engine/physics/BoxCollider.h"
#define ROTOR_HAVE_BOXCOLLIDER 1
#endif

namespace engine {

ENGINE_DEFINE_COMPONENT(Water, t) {
    t.field("size", &Water::size, {1, 100000});
    t.field("cells", &Water::cells, {1, 1024});
    t.field("waveHeight", &Water::waveHeight);
    t.field("colour", &Water::colour);
    t.field("isTrigger", &Water::isTrigger);
}

void Water::awake() {
    mesh_ = std::make_shared<Mesh>(primitives::grid(size, cells));
    mesh_->name = "water";
    MeshRenderer* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->setMesh(mesh_);
    // Edits a copy and hands it back, so the material's other settings are kept.
    Material m = r->material();
    m.waveHeight = waveHeight;
    m.colour = colour.a > 0 ? colour : Vec4(Sky::of(scene()).water, 1);
    r->setMaterial(m);
    if (Terrain* ground = scene().findObjectOfType<Terrain>()) readShore(*ground);
    if (object().tag() == "Untagged") object().setTag("water");
#ifdef ROTOR_HAVE_BOXCOLLIDER
    if (!object().getComponent<BoxCollider>()) {
        BoxCollider* b = object().addComponent<BoxCollider>();
        // Spans -2 to 0 in height, so its top is level with the still surface. A collider already
        // on the object keeps its own settings.
        b->center = Vec3(0, -1, 0);
        b->size = Vec3(size, 2, size);
        b->isTrigger = isTrigger;
    }
#endif
}

// Points the surface's texture coordinates at the terrain's shore texture: the grid's corners lie far
// outside the terrain, where the clamped look-up reads the texture's deep border.
void Water::readShore(Terrain& ground) {
    // The terrain may not have woken yet, and its map is empty until built.
    ground.build();
    const HeightMap& map = ground.heightMap();
    if (map.samples < 2) return;
    constexpr int kTexelsPerCell = 2;
    const Transform& gt = ground.transform();
    // Water height in the terrain's own space, to compare with the map's heights. This and the
    // coordinates below are worked out once, for where both objects stand now.
    const float level = gt.inverseTransformPoint(transform().position()).y;
    const float texels = float((map.samples - 1) * kTexelsPerCell + 1);
    for (Vertex& v : mesh_->vertices) {
        const Vec3 local = gt.inverseTransformPoint(transform().transformPoint(v.position));
        // Local distance becomes a texel index, the half moves to the texel's centre, and the
        // division gives 0 to 1. With 129 samples 15.625 apart there are 257 texels, and local
        // 1000 gives (128 + 0.5) / 257 = 0.5.
        v.uv = (Vec2(local.x, local.z) * (float(kTexelsPerCell) / map.cellSize) + 0.5f) / texels;
    }
    mesh_->touch();
    if (MeshRenderer* r = object().getComponent<MeshRenderer>())
        r->setTexture(makeShoreTexture(map, level, static_cast<std::uint32_t>(ground.seed), kTexelsPerCell));
}

std::shared_ptr<Texture> makeShoreTexture(const HeightMap& map, float waterLevel, std::uint32_t seed,
                                          int texelsPerCell) {
    const int k = std::max(1, texelsPerCell);
    const int n = std::max(1, (map.samples - 1) * k + 1);
    // Captures by value because painting may happen long after this returns, when the caller's map
    // may have changed or gone.
    auto paint = [map, waterLevel, seed, k, n]() {
        const auto count = static_cast<std::size_t>(n) * n;
        const float step = map.cellSize / float(k);
        const auto at = [n](int i, int j) { return static_cast<std::size_t>(j) * n + i; };
        std::vector<float> depth(count), shore(count);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const bool border = i == 0 || j == 0 || i == n - 1 || j == n - 1;
                depth[at(i, j)] =
                    border ? kShoreDepth : waterLevel - map.sample(float(i) * step, float(j) * step);
                // Dry texels start at 0 and wet ones at the cap, so the sweeps can only lower a
                // distance and none exceeds kShoreWidth.
                shore[at(i, j)] = depth[at(i, j)] <= 0 ? 0.0f : kShoreWidth;
            }
        // Distance to the nearest dry texel: two sweeps over the inside (the border is open sea whatever
        // lies under it), straight and diagonal steps.
        const float diagonal = step * 1.41421356f;
        // Signed, so that `-w` steps back a row instead of wrapping to a huge offset.
        const auto w = static_cast<std::ptrdiff_t>(n);
        // This sweep carries distances right and down from neighbours already visited; the reverse
        // one below brings in land lying to the right or beneath. Leaving out the border also
        // keeps each neighbour inside the array.
        for (int j = 1; j + 1 < n; ++j)
            for (int i = 1; i + 1 < n; ++i) {
                float* d = &shore[at(i, j)];
                *d = std::min({*d, d[-1] + step, d[-w] + step, d[-w - 1] + diagonal, d[-w + 1] + diagonal});
            }
        for (int j = n - 2; j >= 1; --j)
            for (int i = n - 2; i >= 1; --i) {
                float* d = &shore[at(i, j)];
                *d = std::min({*d, d[1] + step, d[w] + step, d[w + 1] + diagonal, d[w - 1] + diagonal});
            }
        const auto byte = [](float v) { return static_cast<std::uint8_t>(math::clamp01(v) * 255 + 0.5f); };
        std::vector<std::uint8_t> px(count * 4);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float x = float(i) * step, z = float(j) * step;
                const bool border = i == 0 || j == 0 || i == n - 1 || j == n - 1;
                std::uint8_t* p = &px[at(i, j) * 4];
                // Clamping turns land, where depth is negative, into 0. A depth of 2 is a quarter
                // of kShoreDepth and stores 64.
                p[0] = byte(depth[at(i, j)] / kShoreDepth);
                p[1] = border ? 255 : byte(shore[at(i, j)] / kShoreWidth);
                // Noise about 60 and 15 units across: where the surf runs in, and how broken it is.
                p[2] = byte(valueNoise(x / 60.0f, z / 60.0f, seed * 31u + 7u) * 0.5f + 0.5f);
                // Its own seed keeps this noise from being a finer copy of the one in blue.
                p[3] = byte(valueNoise(x / 15.0f, z / 15.0f, seed * 57u + 3u) * 0.5f + 0.5f);
            }
        return px;
    };
    auto t = std::make_shared<Texture>("shore", n, n, std::move(paint));
    t->clampToEdge = true;
    return t;
}

void Water::start() {
    // The sky has woken by now: take its water colour unless one was set.
    if (colour.a > 0) return;
    if (MeshRenderer* r = object().getComponent<MeshRenderer>()) {
        Material m = r->material();
        m.colour = Vec4(Sky::of(scene()).water, 1);
        r->setMaterial(m);
    }
}

}  // namespace engine

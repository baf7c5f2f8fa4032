#include "engine/render/MeshLod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// 0..5: the axis a normal leans along most, and which way.
int direction(const Vec3& n) {
    const Vec3 a = glm::abs(n);
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
    return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

struct Sum {
    Vec3 position{0};
    Vec3 normal{0};
    Vec4 colour{0};
    Vec2 uv{0};
    float count = 0;
    std::uint32_t out = 0;
};

// A corner of the coarse mesh: its cube, the main direction of its normal and its colour to 3 bits a channel.
struct CornerKey {
    std::uint64_t cube;
    std::uint32_t kind;
    bool operator==(const CornerKey&) const = default;
};

struct CornerHash {
    std::size_t operator()(const CornerKey& k) const {
        return std::size_t(k.cube * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(k.kind) * 0xC2B2AE3D27D4EB4Full));
    }
};

CornerKey cornerOf(std::uint64_t cube, const Vertex& v) {
    const std::uint32_t c = v.colour;
    const std::uint32_t shade = (c >> 5 & 7) | (c >> 13 & 7) << 3 | (c >> 21 & 7) << 6 | (c >> 29 & 7) << 9;
    return {cube, std::uint32_t(direction(v.normal)) | shade << 3};
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    return (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full + (a >> 29)) ^
           (c * 0x165667B19E3779F9ull);
}

}  // namespace

Mesh clusterVertices(const Mesh& source, float cell) {
    Mesh out;
    out.name = source.name;
    if (source.vertices.empty() || source.indices.size() < 3) return out;
    Vec3 lo = source.vertices[0].position, hi = lo;
    for (const Vertex& v : source.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // At most about a million cubes along an axis, so a cube's index packs into 21 bits.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!std::isfinite(extent) || !std::isfinite(cell)) return source;
    cell = std::max(cell, extent / float(1u << 20) + 1e-6f);

    const std::size_t n = source.vertices.size();
    std::vector<std::uint64_t> cubeOf(n);
    std::unordered_map<std::uint64_t, Sum> cubes;
    std::unordered_map<CornerKey, Sum, CornerHash> corners;
    cubes.reserve(n);
    corners.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& v = source.vertices[i];
        // A position out of range (a model's bad data) goes into the first cube rather than the cast.
        glm::uvec3 c(0);
        for (int a = 0; a < 3; ++a) {
            const float t = (v.position[a] - lo[a]) / cell;
            if (std::isfinite(t)) c[a] = std::uint32_t(std::clamp(t, 0.0f, float((1u << 21) - 1)));
        }
        cubeOf[i] = std::uint64_t(c.x) | std::uint64_t(c.y) << 21 | std::uint64_t(c.z) << 42;
        Sum& s = cubes[cubeOf[i]];
        s.position += v.position;
        s.count += 1;
        Sum& k = corners[cornerOf(cubeOf[i], v)];
        k.normal += v.normal;
        k.colour += unpackColour(v.colour);
        if (k.count == 0) k.uv = v.uv;
        k.count += 1;
    }

    // One vertex for each corner, made as the triangles first use it.
    const auto vertexOf = [&](std::uint32_t index) {
        const Vertex& v = source.vertices[index];
        Sum& k = corners[cornerOf(cubeOf[index], v)];
        if (k.out == 0) {
            const Sum& c = cubes[cubeOf[index]];
            Vertex w;
            w.position = c.position / c.count;
            const float len = glm::length(k.normal);
            w.normal = len > 1e-6f ? k.normal / len : v.normal;
            w.colour = packColour(k.colour / k.count);
            w.uv = k.uv;
            out.vertices.push_back(w);
            k.out = static_cast<std::uint32_t>(out.vertices.size());
        }
        return k.out - 1;
    };
    // A triangle over the same three cubes, turned the same way, is kept once.
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
        std::array<std::uint32_t, 3> idx{source.indices[t], source.indices[t + 1], source.indices[t + 2]};
        if (idx[0] >= n || idx[1] >= n || idx[2] >= n) continue;
        std::array<std::uint64_t, 3> c{cubeOf[idx[0]], cubeOf[idx[1]], cubeOf[idx[2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
        const int first = c[0] < c[1] ? (c[0] < c[2] ? 0 : 2) : (c[1] < c[2] ? 1 : 2);
        if (!seen.insert(mix(c[first], c[(first + 1) % 3], c[(first + 2) % 3])).second) continue;
        for (std::uint32_t i : idx) out.indices.push_back(vertexOf(i));
    }
    out.boundsMin = source.boundsMin;
    out.boundsMax = source.boundsMax;
    out.boundsCentre = source.boundsCentre;
    out.boundsRadius = source.boundsRadius;
    if (out.indices.empty()) out.vertices.clear();
    return out;
}

std::vector<MeshLod> buildLods(const Mesh& source) {
    std::vector<MeshLod> lods;
    Vec3 lo{0}, hi{0};
    if (!source.vertices.empty()) lo = hi = source.vertices[0].position;
    for (const Vertex& v : source.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    if (!(size > 0) || !std::isfinite(size)) return lods;
    std::size_t triangles = source.triangleCount();
    // Cubes of a 32nd, a 12th and a 5th of the mesh's largest side; a level is kept only when it
    // saves a good share of the triangles of the one before.
    for (const float across : {32.0f, 12.0f, 5.0f}) {
        const float cell = size / across;
        Mesh m = clusterVertices(source, cell);
        // Nothing left: the mesh would vanish rather than get coarser.
        if (m.indices.empty()) break;
        if (m.triangleCount() * 10 > triangles * 7) continue;
        triangles = m.triangleCount();
        m.name += " lod" + std::to_string(lods.size() + 1);
        lods.push_back({std::make_shared<Mesh>(std::move(m)), cell * 0.5f});
    }
    return lods;
}

int pickLod(const std::vector<MeshLod>& lods, float allowed) {
    int pick = -1;
    for (std::size_t i = 0; i < lods.size(); ++i)
        if (lods[i].error <= allowed) pick = static_cast<int>(i);
    return pick;
}

}  // namespace engine

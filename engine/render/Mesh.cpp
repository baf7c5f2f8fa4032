/*
 * Builds triangle meshes in memory and hands out shared copies of the unit shapes. The shapes are
 * put together from flat triangles and quads, each with its own vertices, except the grid, which
 * shares them. Building leaves the bounds alone, so computeBounds has to run last. Assigning,
 * appending and clearing raise the version that tells the renderer to upload again; adding single
 * faces does not, so a mesh changed that way after an upload needs touch().
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

namespace engine {

std::uint32_t packColour(const Vec4& c) {
    // Not-a-number (a model's bad data) packs as 0 rather than reaching the integer cast.
    auto b = [](float v) {
        // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, which unpacks as
        // about 0.502.
        return v == v ? static_cast<std::uint32_t>(math::clamp01(v) * 255.0f + 0.5f) : 0u;
    };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Vec4 unpackColour(std::uint32_t c) {
    return Vec4(float(c & 255), float((c >> 8) & 255), float((c >> 16) & 255), float((c >> 24) & 255)) /
           255.0f;
}

Mesh::~Mesh() {
    if (glVao && releaseGpu) releaseGpu(*this);
}

// The handles and the version keep their defaults, so the copy starts with nothing on the GPU and
// never frees the source's objects.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      indices(o.indices),
      boundsMin(o.boundsMin),
      boundsMax(o.boundsMax),
      boundsCentre(o.boundsCentre),
      boundsRadius(o.boundsRadius) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    indices = o.indices;
    boundsMin = o.boundsMin;
    boundsMax = o.boundsMax;
    boundsCentre = o.boundsCentre;
    boundsRadius = o.boundsRadius;
    // This mesh keeps its own GPU handles through an assignment; the new version marks what they
    // hold as out of date.
    touch();
    return *this;
}

// The GPU handles stay with the moved-from mesh, whose destructor releases them.
Mesh::Mesh(Mesh&& o) noexcept
    : name(std::move(o.name)),
      vertices(std::move(o.vertices)),
      indices(std::move(o.indices)),
      boundsMin(o.boundsMin),
      boundsMax(o.boundsMax),
      boundsCentre(o.boundsCentre),
      boundsRadius(o.boundsRadius) {}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this == &o) return *this;
    name = std::move(o.name);
    vertices = std::move(o.vertices);
    indices = std::move(o.indices);
    boundsMin = o.boundsMin;
    boundsMax = o.boundsMax;
    boundsCentre = o.boundsCentre;
    boundsRadius = o.boundsRadius;
    touch();
    return *this;
}

void Mesh::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& colour, Vec2 uvA, Vec2 uvB,
                       Vec2 uvC) {
    const Vec3 n = math::normalized(glm::cross(b - a, c - a));
    const std::uint32_t col = packColour(colour);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n, col, uvA});
    vertices.push_back({b, n, col, uvB});
    vertices.push_back({c, n, col, uvC});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& colour) {
    // The cross products are as long as twice their triangles' areas, so a bent quad gets an
    // area-weighted average normal, shared by its four corners. The split runs along a-c.
    Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    n = math::normalized(n);
    const std::uint32_t col = packColour(colour);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, n, col, {0, 0}});
    vertices.push_back({b, n, col, {1, 0}});
    vertices.push_back({c, n, col, {1, 1}});
    vertices.push_back({d, n, col, {0, 1}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::append(const Mesh& other, const Mat4& xf, const Vec4& tint) {
    // The inverse transpose keeps normals at right angles to the surface under uneven scale, and
    // needs an invertible xf. With x scaled by 2, a 45 degree slope's normal (1, 1, 0) becomes
    // (0.5, 1, 0), still square to its stretched edge (2, -1, 0).
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
    const bool mirror = glm::determinant(glm::mat3(xf)) < 0;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    const bool plainTint = tint == Vec4(1);
    for (const Vertex& v : other.vertices) {
        Vertex w = v;
        w.position = Vec3(xf * Vec4(v.position, 1));
        w.normal = math::normalized(nm * v.normal);
        if (!plainTint) w.colour = packColour(unpackColour(v.colour) * tint);
        vertices.push_back(w);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base,
                            c = other.indices[i + 2] + base;
        // A mirror turns the winding round, so two corners are swapped to make the cross product
        // point outwards again.
        if (mirror)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
    touch();
}

void Mesh::clear() {
    vertices.clear();
    indices.clear();
    touch();
}

// The radius reaches from the box's centre to the furthest vertex, which can be much tighter than
// the box's corners: the default sphere gets 0.5, where half the box's diagonal is about 0.87. An
// empty mesh gets zeros.
void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = boundsCentre = Vec3(0);
        boundsRadius = 0;
        return;
    }
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
    boundsCentre = (boundsMin + boundsMax) * 0.5f;
    float r2 = 0;
    for (const Vertex& v : vertices) {
        const Vec3 d = v.position - boundsCentre;
        r2 = std::max(r2, glm::dot(d, d));
    }
    boundsRadius = std::sqrt(r2);
}

namespace primitives {

// The faces share no vertices, so each keeps its own flat normal: 24 vertices and 12 triangles.
Mesh box() {
    Mesh m;
    m.name = "box";
    const float h = 0.5f;
    // Corners named by sign: x (l/r), y (b/t), z (k back / f front).
    const Vec3 lbk(-h, -h, -h), rbk(h, -h, -h), ltk(-h, h, -h), rtk(h, h, -h);
    const Vec3 lbf(-h, -h, h), rbf(h, -h, h), ltf(-h, h, h), rtf(h, h, h);
    m.addQuad(rbf, rtf, ltf, lbf);  // front (+z)
    m.addQuad(lbk, ltk, rtk, rbk);  // back (-z)
    m.addQuad(rbk, rtk, rtf, rbf);  // right (+x)
    m.addQuad(lbf, ltf, ltk, lbk);  // left (-x)
    m.addQuad(ltk, ltf, rtf, rtk);  // top (+y)
    m.addQuad(lbk, rbk, rbf, lbf);  // bottom (-y)
    m.computeBounds();
    return m;
}

Mesh wedge() {
    Mesh m;
    m.name = "wedge";
    const float h = 0.5f;
    const Vec3 lbk(-h, -h, -h), rbk(h, -h, -h), ltk(-h, h, -h), rtk(h, h, -h);
    const Vec3 lbf(-h, -h, h), rbf(h, -h, h);
    m.addQuad(lbk, ltk, rtk, rbk);  // back (-z)
    m.addQuad(ltk, lbf, rbf, rtk);  // slope, facing up and forward
    m.addQuad(lbk, rbk, rbf, lbf);  // bottom
    m.addTriangle(rbk, rtk, rbf);   // right side
    m.addTriangle(lbf, ltk, lbk);   // left side
    m.computeBounds();
    return m;
}

// Each segment adds a side quad and one triangle for each cap, so the default 12 segments make 48
// triangles. Angles run from +z towards +x, which gives the corner order that faces outwards.
// Fewer than 3 segments enclose no volume.
Mesh cylinder(int n) {
    Mesh m;
    m.name = "cylinder";
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * math::kPi * i / n, a1 = 2 * math::kPi * (i + 1) / n;
        const Vec3 p0(r * std::sin(a0), 0, r * std::cos(a0)), p1(r * std::sin(a1), 0, r * std::cos(a1));
        const Vec3 up(0, h, 0);
        m.addQuad(p0 - up, p1 - up, p1 + up, p0 + up);
        m.addTriangle(up, p0 + up, p1 + up);
        m.addTriangle(-up, p1 - up, p0 - up);
    }
    m.computeBounds();
    return m;
}

Mesh cone(int n) {
    Mesh m;
    m.name = "cone";
    const float r = 0.5f, h = 0.5f;
    const Vec3 apex(0, h, 0), bottom(0, -h, 0);
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * math::kPi * i / n, a1 = 2 * math::kPi * (i + 1) / n;
        const Vec3 p0(r * std::sin(a0), -h, r * std::cos(a0)), p1(r * std::sin(a1), -h, r * std::cos(a1));
        m.addTriangle(p0, p1, apex);
        m.addTriangle(bottom, p1, p0);
    }
    m.computeBounds();
    return m;
}

Mesh sphere(int n, int rings) {
    Mesh m;
    m.name = "sphere";
    const float r = 0.5f;
    // i goes round from +z towards +x, and j climbs from the bottom pole (0) to the top pole
    // (rings).
    auto at = [&](int i, int j) {
        const float lon = 2 * math::kPi * i / n;
        const float lat = math::kPi * j / rings - math::kPi / 2;
        return Vec3(r * std::cos(lat) * std::sin(lon), r * std::sin(lat), r * std::cos(lat) * std::cos(lon));
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < n; ++i) {
            const Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // At the poles two corners of the patch meet in one point, so a single triangle is
            // added there instead of a quad with an empty half. The default 12 x 8 sphere has 24 +
            // 144 = 168 triangles. At least 2 rings are needed, or every corner would lie on a
            // pole.
            if (j == 0)
                m.addTriangle(a, c, d);
            else if (j == rings - 1)
                m.addTriangle(a, b, c);
            else
                m.addQuad(a, b, c, d);
        }
    }
    m.computeBounds();
    return m;
}

Mesh plane() {
    Mesh m;
    m.name = "plane";
    const float h = 0.5f;
    m.addQuad(Vec3(-h, 0, -h), Vec3(-h, 0, h), Vec3(h, 0, h), Vec3(h, 0, -h));
    m.computeBounds();
    return m;
}

Mesh grid(float size, int cells) {
    Mesh m;
    m.name = "grid";
    // Zero or negative counts become one cell. A size of 10 with 4 cells gives a step of 2.5 from
    // -5 to 5, with 25 vertices and 32 triangles.
    const int n = std::max(1, cells);
    const float step = size / n, o = -size * 0.5f;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({Vec3(o + x * step, 0, o + z * step), Vec3(0, 1, 0), 0xffffffffu,
                                  Vec2(float(x) / n, float(z) / n)});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // i is the cell's corner at low x and z, and w is one row of vertices. With 4 cells a
            // side, the cell x = 1, z = 2 has i = 11 and w = 5, giving triangles 11, 16, 17 and
            // 11, 17, 12.
            const auto i = static_cast<std::uint32_t>(z * (n + 1) + x);
            const auto w = static_cast<std::uint32_t>(n + 1);
            m.indices.insert(m.indices.end(), {i, i + w, i + w + 1, i, i + w + 1, i + 1});
        }
    m.computeBounds();
    return m;
}

}  // namespace primitives

// Keep this list in step with the names primitiveMesh builds.
bool isPrimitiveName(const std::string& name) {
    return name == "box" || name == "cylinder" || name == "cone" || name == "sphere" || name == "plane" ||
           name == "wedge" || name == "quad";
}

// Each shape is built on first request and then kept for the life of the program. Callers get the
// same object, so changing it changes every user of that name; copy it first. "quad" has a cache
// entry of its own, though its shape is the plane's.
std::shared_ptr<Mesh> primitiveMesh(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Mesh m;
    if (name == "box")
        m = primitives::box();
    else if (name == "cylinder")
        m = primitives::cylinder();
    else if (name == "cone")
        m = primitives::cone();
    else if (name == "sphere")
        m = primitives::sphere();
    else if (name == "plane" || name == "quad")
        m = primitives::plane();
    else if (name == "wedge")
        m = primitives::wedge();
    else
        return nullptr;
    auto p = std::make_shared<Mesh>(std::move(m));
    cache[name] = p;
    return p;
}

}  // namespace engine

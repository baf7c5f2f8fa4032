#pragma once
// Triangle meshes on the CPU side: flat-coloured vertices, the procedural primitives, and merging.
// Triangles wind so that cross(b - a, c - a) points out of the surface (in the game's y-up, z-forward,
// x-right space); the GL renderer deals with what that means on the GPU.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

std::uint32_t packColour(const Vec4& c);
Vec4 unpackColour(std::uint32_t c);

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    std::uint32_t colour = 0xffffffffu;  // RGBA8, red in the lowest byte
    Vec2 uv{0};
};

class Mesh {
  public:
    Mesh() = default;
    ~Mesh();
    // Copies take the geometry only, never the GPU handles.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    Mesh(Mesh&& o) noexcept;
    Mesh& operator=(Mesh&& o) noexcept;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // A flat-shaded triangle / quad (a, b, c, d in order around the face).
    void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& colour = Vec4(1),
                     Vec2 uvA = {0, 0}, Vec2 uvB = {1, 0}, Vec2 uvC = {1, 1});
    void addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& colour = Vec4(1));
    // Appends `other` transformed by `xf`, its vertex colours multiplied by `tint`. A mirroring transform
    // keeps the faces pointing out.
    void append(const Mesh& other, const Mat4& xf, const Vec4& tint = Vec4(1));
    void clear();

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Bounds (call after building).
    void computeBounds();
    Vec3 boundsMin{0}, boundsMax{0}, boundsCentre{0};
    float boundsRadius = 0;

    // Marks the vertices changed so the renderer uploads them again.
    void touch() { ++version_; }
    std::uint64_t version() const { return version_; }

    // Renderer-side handles; only the renderer touches these.
    unsigned glVao = 0, glVbo = 0, glIbo = 0;
    std::uint64_t glVersion = 0;
    // Set by the GL renderer: frees a mesh's GPU objects when the mesh goes.
    static inline void (*releaseGpu)(Mesh&) = nullptr;

  private:
    std::uint64_t version_ = 1;
};

// Unit primitives centred on the origin: "box" (1 x 1 x 1), "cylinder" (radius 0.5, height 1, along y),
// "cone" (radius 0.5, height 1, apex at +y), "sphere" (radius 0.5), "plane" (1 x 1 in xz, facing +y),
// "wedge" (a box whose top slopes from full height at -z down to the bottom edge at +z).
namespace primitives {
Mesh box();
Mesh cylinder(int segments = 12);
Mesh cone(int segments = 12);
Mesh sphere(int segments = 12, int rings = 8);
Mesh plane();
Mesh wedge();
// A flat grid of `cells` x `cells` quads covering `size` x `size`, centred, facing +y.
Mesh grid(float size, int cells);
}  // namespace primitives

// The shared primitive mesh of that name, or null for an unknown name.
std::shared_ptr<Mesh> primitiveMesh(const std::string& name);
bool isPrimitiveName(const std::string& name);

}  // namespace engine

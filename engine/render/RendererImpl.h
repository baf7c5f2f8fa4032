#pragma once

// The renderer's own state and the types its frame steps share (Renderer.cpp and RenderPasses.cpp only).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/GL.h"
#include "engine/render/GLDraw2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLod.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Scene;
struct Environment;

namespace renderpass {

struct Instance {
    float m[16];
    float colour[4];
};

inline Instance makeInstance(const Mat4& xf, const Vec4& colour) {
    Instance in;
    std::copy(&xf[0][0], &xf[0][0] + 16, in.m);
    std::copy(&colour[0], &colour[0] + 4, in.colour);
    return in;
}

struct SplitMesh;

// The instances of one mesh and material kind in a frame: `count` of them from `first` in the upload.
// `mesh` is the level drawn (`level` of the model part's `lods`, -1 for `source` itself).
struct DrawGroup {
    Mesh* mesh;
    const Texture* texture;
    float wave;
    bool transparent;
    std::size_t sameMeshBefore;  // the previous group of this mesh, or kNoGroup
    Mesh* source = nullptr;
    const std::vector<MeshLod>* lods = nullptr;
    int level = -1;
    const SplitMesh* split = nullptr;  // set for a large mesh
    int inShadowBox = -1;  // whether an instance may lie in the shadow map's box; -1: not known yet
    float largestScale = 0;
    std::size_t count = 0, first = 0, placed = 0;
    // 0 water, 1 opaque, 2 see-through: the order of the upload and of the groups (drawGroups picks its own).
    int pass() const { return transparent ? 2 : wave > 0 ? 0 : 1; }
};
constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

struct GroupedInstance {
    std::size_t group;
    Instance instance;
};

struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, time = -1, wave = -1, tex = -1, sunDir = -1, sunColour = -1, ambient = -1,
          fogColour = -1, fog = -1, camPos = -1, shadowVp = -1, shadow = -1, shadowOn = -1;
};

// A run of a static batch's indices whose objects stand in one small square of the map, with a sphere
// around them: the shadow pass draws only the runs that can cast into its square.
// The batch's coarse mesh holds the same squares in the same order, each object at its coarser level.
struct StaticChunk {
    GLsizei firstIndex = 0, indexCount = 0;
    GLsizei coarseFirst = 0, coarseCount = 0;
    float coarseError = 0;  // how far the coarse run's objects may stray from the full ones, in metres
    Vec3 centre{0};
    float radius = 0;
};

// A static batch lives on the GPU once drawn: its merged vertices are uploaded the first time it is in
// view and the CPU copy let go (the batches are made again from their renderers whenever they change,
// and for a new GL context).
struct StaticBatch {
    std::shared_ptr<Mesh> mesh, coarse;  // coarse: null when it would save little
    std::vector<StaticChunk> chunks;
    const Texture* texture = nullptr;
    std::shared_ptr<Texture> keepTexture;
    bool transparent = false;
    GLsizei indexCount = 0;
    long triangles = 0;
};

// A large mesh (the ground, the sea) with its triangles sorted square by square of a grid over it, so that
// the squares out of view are left out. Chunks are in the mesh's own space.
struct SplitMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0, context = 0;  // the source's version, the GL context it was uploaded to
    std::shared_ptr<Mesh> sorted;            // its CPU copy let go once uploaded
    std::vector<StaticChunk> chunks;
};
// Meshes larger than this (radius, metres) drawn as a single instance are drawn square by square.
constexpr float kSplitRadius = 300.0f;

struct ParticleVertex {
    float x, y, z, cx, cy;
    std::uint32_t colour;
};

// Sphere against the six planes of a view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        const Mat4 t = glm::transpose(vp);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool visible(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

inline float maxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// What every step of a frame's 3D pass reads: the camera's matrices, and the scene's light and fog.
struct FrameView {
    const Environment& env;
    const Camera* camera = nullptr;
    Mat4 view{1}, proj{1}, vp{1};
    Vec3 camPos{0};
    Vec2 fog{0};
    float pixelsAtOne = 0;  // pixels a metre spans across the screen at one metre from the camera
};

// How far (in pixels on screen) a far instance's coarser level may stray from the full mesh, and (in
// metres) how far a shadow caster's may: one texel of the shadow map.
constexpr float kLodPixels = 1.0f;
constexpr float kShadowLodError = 2 * ShadowMap::kRadius / float(ShadowMap::kSize);
// The coarser level a static object takes in its batch's coarse mesh: the coarsest within this, in metres.
constexpr float kStaticCoarseError = 0.5f;

}  // namespace renderpass

// The opaque draws' two sweeps (what may lie in the shadow map's box, and the rest), or everything.
enum class Sweep { Shadowed, Sunlit, All };

struct Renderer::Impl {
    // The mesh programs, and the same without the shadow map's look-up for what lies outside its box.
    renderpass::MeshProgram mesh, water, meshSunlit, waterSunlit;
    ShadowMap shadow;
    GLuint skyProgram = 0, skyVao = 0;
    GLint skyInvVp = -1, skyZenith = -1, skyHorizon = -1, skyFog = -1, skySunDir = -1, skySunColour = -1,
          skyStars = -1;
    GLuint particleProgram = 0, particleVao = 0, particleVbo = 0;
    GLint pViewProj = -1, pCamPos = -1, pFogColour = -1, pFog = -1, pAdditive = -1;
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    GLDraw2D draw2D;
    Draw2D* previousDraw2D = nullptr;
    GLuint fbo = 0, fboColour = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    bool useTarget = false;
    // The smaller frame buffer of a render scale below 1.
    GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;

    GLuint target() const { return useTarget && fbo ? fbo : 0; }
    // Binds a frame buffer of w x h for the 3D pass (made or resized as needed); false when it cannot.
    bool bindSceneBuffer(int w, int h);

    // Static batches of one scene, rebuilt when the set of static renderers changes.
    const Scene* staticScene = nullptr;
    std::uint64_t staticEpoch = 0;
    std::uint64_t staticContext = 0;  // the GL context the batches were uploaded to
    std::vector<renderpass::StaticBatch> statics;

    // Per-frame lists, kept so that their storage is reused.
    std::vector<renderpass::DrawGroup> groups;
    std::unordered_map<const Mesh*, std::size_t> lastGroupOfMesh;
    std::vector<renderpass::GroupedInstance> gathered;
    std::vector<renderpass::Instance> instances;
    std::vector<renderpass::ParticleVertex> particleVerts;

    void buildStatics(const Scene& scene);

    // Large meshes sorted into squares, made again when their mesh changes.
    std::unordered_map<const Mesh*, renderpass::SplitMesh> splits;
    const renderpass::SplitMesh* splitOf(const std::shared_ptr<Mesh>& mesh);

    // The steps of a frame's 3D pass, in the order Renderer::render runs them (RenderPasses.cpp).
    static constexpr std::size_t kIdentityAt = 0;  // the identity instance the static batches use
    void drawSky(const renderpass::FrameView& f, RenderStats& stats);
    void beginMeshPass(const renderpass::FrameView& f);
    void gatherInstances(const Scene& scene, const renderpass::FrameView& f,
                         const renderpass::Frustum& frustum);
    void uploadInstances();
    void bindInstances(std::size_t first);
    void shadowPass(const renderpass::FrameView& f);
    template <class Take>
    void drawStaticChunks(renderpass::StaticBatch& b, const renderpass::FrameView& f, const Take& take,
                          int& calls, long& triangles);
    void drawStatics(bool transparent, const renderpass::FrameView& f, const renderpass::Frustum& frustum,
                     Sweep sweep, RenderStats& stats);
    // The shadow map's box in this frame, while its map is drawn; whether a sphere belongs to a sweep.
    std::optional<renderpass::Frustum> lightBox;
    bool inSweep(Sweep sweep, const Vec3& centre, float radius) const;
    void drawGroup(renderpass::DrawGroup& g, const renderpass::Frustum& frustum, Sweep sweep,
                   RenderStats& stats);
    void beginBlending(const renderpass::FrameView& f, const renderpass::Frustum& frustum,
                       RenderStats& stats);
    void drawSplit(const renderpass::DrawGroup& g, const renderpass::Frustum& frustum, Sweep sweep,
                   RenderStats& stats);
    void drawGroups(const renderpass::FrameView& f, const renderpass::Frustum& frustum, RenderStats& stats);
    void drawParticles(const Scene& scene, const renderpass::FrameView& f, const renderpass::Frustum& frustum,
                       RenderStats& stats);
};

}  // namespace engine

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/GLDraw2D.h"
#include "engine/render/GLResources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Sky.h"

namespace engine {

namespace {

// Shared lighting and fog. Model matrices are rotation x scale (x translation), so the normal matrix is
// the model matrix with each axis divided by its squared length.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColour;
uniform mat4 uViewProj;
uniform float uTime;
uniform float uWave;
uniform mat4 uShadowVp;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUV;
out vec4 vShadow;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    vec3 n = r * (aNormal / vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])));
    if (uWave > 0.0) {
        // Three travelling waves; the normal follows their slope.
        vec2 p = w.xz;
        float a = p.x * 0.045 + p.y * 0.021 + uTime * 1.1;
        float b = p.x * -0.018 + p.y * 0.052 + uTime * 1.7;
        float c = p.x * 0.11 + p.y * 0.09 + uTime * 2.9;
        w.y += uWave * (sin(a) + 0.6 * sin(b) + 0.25 * sin(c));
        float dx = uWave * (0.045 * cos(a) - 0.6 * 0.018 * cos(b) + 0.25 * 0.11 * cos(c));
        float dz = uWave * (0.021 * cos(a) + 0.6 * 0.052 * cos(b) + 0.25 * 0.09 * cos(c));
        n = vec3(-dx, 1.0, -dz);
    }
    vWorld = w.xyz;
    vNormal = n;
    // Looked up a little off the surface, so a face is not shadowed by itself.
    vShadow = uShadowVp * vec4(w.xyz + normalize(n) * 0.12, 1.0);
    vColour = aColour * iColour;
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUV;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform vec3 uCamPos;
uniform float uWave;
out vec4 oColour;
// Sunlight reaching the point: compared depths of the shadow map, faded out at the map's edge.
float sunlight() {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    float fade = clamp((max(edge.x, edge.y) - 0.8) * 5.0, 0.0, 1.0);
    if (fade >= 1.0 || p.z >= 1.0) return 1.0;
    // The sea, which fills most of the sea maps' screens and moves, takes one filtered look-up.
    if (uWave > 0.0) return mix(texture(uShadow, p), 1.0, fade);
    // Four filtered look-ups half a texel either way (each blends the compared depths of the 2 x 2
    // texels around it): a soft edge three texels wide.
    vec2 t = vec2(0.5 / float(textureSize(uShadow, 0).x));
    float lit = texture(uShadow, vec3(p.xy + vec2(-t.x, -t.y), p.z)) + texture(uShadow, vec3(p.xy + vec2(t.x, -t.y), p.z)) +
                texture(uShadow, vec3(p.xy + vec2(-t.x, t.y), p.z)) + texture(uShadow, vec3(p.xy + vec2(t.x, t.y), p.z));
    return mix(lit * 0.25, 1.0, fade);
}
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColour * texture(uTex, vUV);
    float diffuse = max(dot(n, -uSunDir), 0.0);
    if (diffuse > 0.0) diffuse *= sunlight();
    vec3 lit = base.rgb * (uAmbient + uSunColour * diffuse);
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
    if (uWave > 0.0) {
        vec3 v = toCam / max(dist, 1e-4);
        vec3 h = normalize(v - uSunDir);
        float glint = pow(max(dot(n, h), 0.0), 80.0);
        float fres = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        lit = mix(lit, uFogColour * 0.9, fres * 0.55) + uSunColour * glint * 0.6;
    }
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    oColour = vec4(mix(lit, uFogColour, f), base.a);
}
)";

const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColour;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uStars;
out vec4 oColour;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = d.y;
    vec3 c;
    if (up >= 0.0)
        c = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    else
        c = mix(uHorizon, uFogColour, clamp(-up * 6.0, 0.0, 1.0));
    float sun = max(dot(d, -uSunDir), 0.0);
    c += uSunColour * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.12);
    if (uStars > 0.0 && up > 0.02) {
        vec3 cell = floor(d * 300.0);
        float s = hash(cell);
        c += vec3(step(0.9975, s) * uStars * clamp(up * 4.0, 0.0, 1.0));
    }
    oColour = vec4(c, 1.0);
}
)";

const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform float uAdditive;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vCorner = aCorner;
    float dist = length(uCamPos - aPos);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    vec4 c = aColour;
    if (uAdditive > 0.5) c.a *= 1.0 - f; else c.rgb = mix(c.rgb, uFogColour, f);
    vColour = c;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFs = R"(
in vec2 vCorner;
in vec4 vColour;
out vec4 oColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float soft = 1.0 - r;
    oColour = vec4(vColour.rgb, vColour.a * soft * soft);
}
)";

struct Instance {
    float m[16];
    float colour[4];
};

Instance makeInstance(const Mat4& xf, const Vec4& colour) {
    Instance in;
    std::copy(&xf[0][0], &xf[0][0] + 16, in.m);
    std::copy(&colour[0], &colour[0] + 4, in.colour);
    return in;
}

// The instances of one mesh and material kind in a frame: `count` of them from `first` in the upload.
struct DrawGroup {
    Mesh* mesh;
    const Texture* texture;
    float wave;
    bool transparent;
    std::size_t sameMeshBefore;  // the previous group of this mesh, or kNoGroup
    std::size_t count = 0, first = 0, placed = 0;
    // Water first (the sea floor under it then fails the depth test unshaded), opaque, transparent last.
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

// A static batch lives on the GPU once drawn: its merged vertices are uploaded the first time it is in
// view and the CPU copy let go (the batches are made again from their renderers whenever they change,
// and for a new GL context).
struct StaticBatch {
    std::shared_ptr<Mesh> mesh;
    const Texture* texture = nullptr;
    std::shared_ptr<Texture> keepTexture;
    bool transparent = false;
    GLsizei indexCount = 0;
    long triangles = 0;
};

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

float maxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

struct Renderer::Impl {
    MeshProgram mesh;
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
    std::vector<StaticBatch> statics;

    // Per-frame lists, kept so that their storage is reused.
    std::vector<DrawGroup> groups;
    std::unordered_map<const Mesh*, std::size_t> lastGroupOfMesh;
    std::vector<GroupedInstance> gathered;
    std::vector<Instance> instances;
    std::vector<ParticleVertex> particleVerts;

    void buildStatics(const Scene& scene);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    shutdown();
}

bool Renderer::init() {
    if (ready_) return true;
    gl::newContext();
    Impl& d = *impl_;
    d.mesh.id = gl::buildProgram("mesh", kMeshVs, kMeshFs);
    d.skyProgram = gl::buildProgram("sky", kSkyVs, kSkyFs);
    d.particleProgram = gl::buildProgram("particles", kParticleVs, kParticleFs);
    if (!d.mesh.id || !d.skyProgram || !d.particleProgram || !d.draw2D.init()) {
        Log::error("the renderer could not build its shaders");
        gl::releaseAll();
        return false;
    }
    MeshProgram& m = d.mesh;
    m.viewProj = glGetUniformLocation(m.id, "uViewProj");
    m.time = glGetUniformLocation(m.id, "uTime");
    m.wave = glGetUniformLocation(m.id, "uWave");
    m.tex = glGetUniformLocation(m.id, "uTex");
    m.sunDir = glGetUniformLocation(m.id, "uSunDir");
    m.sunColour = glGetUniformLocation(m.id, "uSunColour");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    m.fogColour = glGetUniformLocation(m.id, "uFogColour");
    m.fog = glGetUniformLocation(m.id, "uFog");
    m.camPos = glGetUniformLocation(m.id, "uCamPos");
    m.shadowVp = glGetUniformLocation(m.id, "uShadowVp");
    m.shadow = glGetUniformLocation(m.id, "uShadow");
    m.shadowOn = glGetUniformLocation(m.id, "uShadowOn");
    d.shadow.init();
    d.skyInvVp = glGetUniformLocation(d.skyProgram, "uInvViewProj");
    d.skyZenith = glGetUniformLocation(d.skyProgram, "uZenith");
    d.skyHorizon = glGetUniformLocation(d.skyProgram, "uHorizon");
    d.skyFog = glGetUniformLocation(d.skyProgram, "uFogColour");
    d.skySunDir = glGetUniformLocation(d.skyProgram, "uSunDir");
    d.skySunColour = glGetUniformLocation(d.skyProgram, "uSunColour");
    d.skyStars = glGetUniformLocation(d.skyProgram, "uStars");
    d.pViewProj = glGetUniformLocation(d.particleProgram, "uViewProj");
    d.pCamPos = glGetUniformLocation(d.particleProgram, "uCamPos");
    d.pFogColour = glGetUniformLocation(d.particleProgram, "uFogColour");
    d.pFog = glGetUniformLocation(d.particleProgram, "uFog");
    d.pAdditive = glGetUniformLocation(d.particleProgram, "uAdditive");
    glGenVertexArrays(1, &d.skyVao);
    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.particleVao);
    glGenBuffers(1, &d.particleVbo);
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, cx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, colour)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ready_ = true;
    return true;
}

void Renderer::shutdown() {
    if (!ready_) return;
    Impl& d = *impl_;
    if (&Draw2D::current() == &d.draw2D) Draw2D::setCurrent(d.previousDraw2D);
    d.draw2D.release();
    d.statics.clear();
    d.staticScene = nullptr;
    if (d.skyVao) glDeleteVertexArrays(1, &d.skyVao);
    if (d.particleVao) glDeleteVertexArrays(1, &d.particleVao);
    if (d.particleVbo) glDeleteBuffers(1, &d.particleVbo);
    if (d.instanceVbo) glDeleteBuffers(1, &d.instanceVbo);
    if (d.sceneFbo) glDeleteFramebuffers(1, &d.sceneFbo);
    if (d.sceneColour) glDeleteRenderbuffers(1, &d.sceneColour);
    if (d.sceneDepth) glDeleteRenderbuffers(1, &d.sceneDepth);
    d.sceneFbo = d.sceneColour = d.sceneDepth = 0;
    d.sceneW = d.sceneH = 0;
    if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
    if (d.fboColour) glDeleteRenderbuffers(1, &d.fboColour);
    if (d.fboDepth) glDeleteRenderbuffers(1, &d.fboDepth);
    d.skyVao = d.particleVao = d.particleVbo = d.instanceVbo = d.fbo = d.fboColour = d.fboDepth = 0;
    d.instanceCapacity = 0;
    d.shadow.release();
    gl::releaseAll();
    ready_ = false;
}

void Renderer::setViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::setOffscreenTarget(bool on) {
    impl_->useTarget = on;
}

void Renderer::beginFrame() {
    Impl& d = *impl_;
    if (!ready_) return;
    if (d.useTarget) {
        if (!d.fbo || d.fboW != width_ || d.fboH != height_) {
            if (!d.fbo) {
                glGenFramebuffers(1, &d.fbo);
                glGenRenderbuffers(1, &d.fboColour);
                glGenRenderbuffers(1, &d.fboDepth);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, d.fboColour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
            glBindRenderbuffer(GL_RENDERBUFFER, d.fboDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
            glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.fboColour);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      d.fboDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::error("the renderer's frame buffer is incomplete; drawing to the window instead");
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                d.useTarget = false;
                return;
            }
            d.fboW = width_;
            d.fboH = height_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width_, height_);
}

void Renderer::endFrame() {
    Impl& d = *impl_;
    if (!ready_ || !d.useTarget || !d.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.fboW, d.fboH, 0, 0, d.fboW, d.fboH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
}

void Renderer::render(Scene& scene) {
    render(scene, Camera::mainOf(scene));
}

void Renderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

int Renderer::sceneWidth() const {
    return renderScale_ < 1.0f ? std::max(1, static_cast<int>(std::lround(width_ * renderScale_))) : width_;
}

int Renderer::sceneHeight() const {
    return renderScale_ < 1.0f ? std::max(1, static_cast<int>(std::lround(height_ * renderScale_))) : height_;
}

bool Renderer::Impl::bindSceneBuffer(int w, int h) {
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenRenderbuffers(1, &sceneColour);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (sceneW != w || sceneH != h) {
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        sceneW = w;
        sceneH = h;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("the render-scale frame buffer is incomplete; drawing the scene at full size");
            glBindFramebuffer(GL_FRAMEBUFFER, target());
            sceneW = sceneH = 0;
            return false;
        }
    }
    return true;
}

namespace {

// The 3D pass at a render scale below 1: binds the smaller buffer, and on leaving scales what was drawn
// up to the frame's target and binds that again for the GUI pass.
struct ScaledPass {
    GLuint from = 0, to = 0;
    int w, h, fullW, fullH;
    bool on = false;
    ScaledPass(int sceneW, int sceneH, int width, int height)
        : w(sceneW), h(sceneH), fullW(width), fullH(height) {}
    ~ScaledPass() {
        if (!on) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(0, 0, w, h, 0, 0, fullW, fullH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, to);
        glViewport(0, 0, fullW, fullH);
    }
};

}  // namespace

void Renderer::Impl::buildStatics(const Scene& scene) {
    statics.clear();
    staticScene = &scene;
    staticEpoch = MeshRenderer::staticEpoch();
    // One batch per texture and area of the map, so culling still works on large maps.
    constexpr float kArea = 400;
    std::map<std::tuple<const Texture*, bool, int, int>, std::size_t> index;
    for (MeshRenderer* r : Registry<MeshRenderer>::items()) {
        if (!r->isStatic || &r->scene() != &scene || !r->object().activeInHierarchy()) continue;
        Mesh* m = r->mesh();
        if (!m || m->indices.empty()) continue;
        const Material& mat = r->material();
        const Mat4 xf = r->transform().localToWorld();
        const Vec3 p(xf[3]);
        const bool transparent = mat.colour.a < 0.999f;
        const auto key = std::make_tuple(mat.mainTexture.get(), transparent, int(std::floor(p.x / kArea)),
                                         int(std::floor(p.z / kArea)));
        auto it = index.find(key);
        if (it == index.end()) {
            StaticBatch b;
            b.mesh = std::make_shared<Mesh>();
            b.mesh->name = "static batch";
            b.texture = mat.mainTexture.get();
            b.keepTexture = mat.mainTexture;
            b.transparent = transparent;
            it = index.emplace(key, statics.size()).first;
            statics.push_back(std::move(b));
        }
        statics[it->second].mesh->append(*m, xf, mat.colour);
    }
    staticContext = gl::contextEpoch();
    for (StaticBatch& b : statics) {
        b.mesh->computeBounds();
        b.indexCount = static_cast<GLsizei>(b.mesh->indices.size());
        b.triangles = static_cast<long>(b.mesh->triangleCount());
    }
}

void Renderer::render(Scene& scene, const Camera* camera) {
    Impl& d = *impl_;
    stats_ = {};
    if (!ready_) return;
    const Environment env = Sky::of(scene);
    const float aspect = float(width_) / float(height_);

    ScaledPass pass(sceneWidth(), sceneHeight(), width_, height_);
    if (pass.w != width_ || pass.h != height_) {
        pass.to = d.target();
        pass.on = d.bindSceneBuffer(pass.w, pass.h);
        pass.from = d.sceneFbo;
    }
    if (!pass.on) {
        pass.w = width_;
        pass.h = height_;
    }
    glViewport(0, 0, pass.w, pass.h);
    glDepthMask(GL_TRUE);
    glClearColor(env.fogColour.r, env.fogColour.g, env.fogColour.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Mat4 view(1), proj(1);
    Vec3 camPos(0);
    if (camera) {
        view = camera->viewMatrix();
        proj = camera->projectionMatrix(aspect);
        camPos = camera->transform().position();
    } else {
        proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    }
    const Mat4 vp = proj * view;

    // Sky, after the opaque meshes so that only the pixels they left get its shading.
    auto drawSky = [&] {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(d.skyProgram);
        const Mat4 skyInv = glm::inverse(proj * Mat4(glm::mat3(view)));
        glUniformMatrix4fv(d.skyInvVp, 1, GL_FALSE, &skyInv[0][0]);
        glUniform3fv(d.skyZenith, 1, &env.zenith[0]);
        glUniform3fv(d.skyHorizon, 1, &env.horizon[0]);
        glUniform3fv(d.skyFog, 1, &env.fogColour[0]);
        glUniform3fv(d.skySunDir, 1, &env.sunDirection[0]);
        glUniform3fv(d.skySunColour, 1, &env.sunColour[0]);
        glUniform1f(d.skyStars, env.stars);
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
        stats_.triangles += 1;
    };
    if (!camera) {
        drawSky();
        glBindVertexArray(0);
        glUseProgram(0);
        return;
    }

    // Opaque meshes: our triangles wind outwards in the game's left-handed space, which the view
    // matrix mirrors, so front faces reach the GPU clockwise.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const MeshProgram& mp = d.mesh;
    glUseProgram(mp.id);
    glUniformMatrix4fv(mp.viewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform1f(mp.time, Time::time());
    glUniform1f(mp.wave, 0);
    glUniform1i(mp.tex, 0);
    glUniform3fv(mp.sunDir, 1, &env.sunDirection[0]);
    glUniform3fv(mp.sunColour, 1, &env.sunColour[0]);
    glUniform3fv(mp.ambient, 1, &env.ambient[0]);
    glUniform3fv(mp.fogColour, 1, &env.fogColour[0]);
    const float fogEnd = std::min(env.fogEnd, camera->farClipPlane);
    const Vec2 fog(std::min(env.fogStart, fogEnd * 0.8f), fogEnd);
    glUniform2fv(mp.fog, 1, &fog[0]);
    glUniform3fv(mp.camPos, 1, &camPos[0]);
    glActiveTexture(GL_TEXTURE0);

    const Frustum frustum(vp);

    // Gathers the instances of every dynamic renderer, grouped by mesh and material kind.
    std::vector<DrawGroup>& groups = d.groups;
    groups.clear();
    d.lastGroupOfMesh.clear();
    d.gathered.clear();
    for (MeshRenderer* r : Registry<MeshRenderer>::items()) {
        if (r->isStatic || &r->scene() != &scene || !r->object().activeInHierarchy()) continue;
        Mesh* m = r->mesh();
        if (!m || m->indices.empty()) continue;
        const Material& mat = r->material();
        if (mat.colour.a <= 0) continue;
        const Mat4 xf = r->transform().localToWorld();
        const Vec3 centre = Vec3(xf * Vec4(m->boundsCentre, 1));
        if (!frustum.visible(centre, m->boundsRadius * maxScale(xf) + mat.waveHeight * 2)) continue;
        const Texture* tex = mat.mainTexture.get();
        const bool transparent = mat.colour.a < 0.999f;
        const auto last = d.lastGroupOfMesh.try_emplace(m, kNoGroup).first;
        std::size_t g = last->second;
        while (g != kNoGroup && !(groups[g].texture == tex && groups[g].wave == mat.waveHeight &&
                                  groups[g].transparent == transparent))
            g = groups[g].sameMeshBefore;
        if (g == kNoGroup) {
            g = groups.size();
            groups.push_back({m, tex, mat.waveHeight, transparent, last->second});
            last->second = g;
        }
        ++groups[g].count;
        d.gathered.push_back({g, makeInstance(xf, mat.colour)});
    }

    if (d.staticScene != &scene || d.staticEpoch != MeshRenderer::staticEpoch() ||
        d.staticContext != gl::contextEpoch())
        d.buildStatics(scene);

    // One upload of every instance of the frame (the static batches use the identity at 0), each group's
    // instances together, the groups in drawing order.
    std::size_t uploaded = 1;
    for (int pass = 0; pass < 3; ++pass)
        for (DrawGroup& g : groups)
            if (g.pass() == pass) {
                g.first = uploaded;
                uploaded += g.count;
            }
    d.instances.resize(uploaded);
    const std::size_t identityAt = 0;
    d.instances[identityAt] = makeInstance(Mat4(1), Vec4(1));
    for (const GroupedInstance& gi : d.gathered) {
        DrawGroup& g = groups[gi.group];
        d.instances[g.first + g.placed++] = gi.instance;
    }
    std::sort(groups.begin(), groups.end(),
              [](const DrawGroup& a, const DrawGroup& b) { return a.first < b.first; });

    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    const std::size_t bytes = d.instances.size() * sizeof(Instance);
    if (bytes > d.instanceCapacity) d.instanceCapacity = std::max<std::size_t>(bytes * 2, 64 * 1024);
    // Fresh storage each frame (the old is orphaned) so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), d.instances.data());

    auto bindInstances = [&](std::size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const std::size_t base = first * sizeof(Instance);
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(4 + a);
            glVertexAttribPointer(
                4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(Instance, m) + a * 4 * sizeof(float)));
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, colour)));
    };
    auto bindTexture = [](const Texture* t) {
        glBindTexture(GL_TEXTURE_2D, t ? gl::textureId(*t) : gl::whiteTexture());
    };

    // The sun's shadow map over the ground ahead of the camera, the helicopter's shadow in it: the
    // opaque static batches and the opaque instances drawn into it, then bound for the mesh shader.
    if (d.shadow.ready()) {
        // Centred where the view meets the ground (taken as level 0), at most 160 m ahead.
        const Vec3 forward = camera->transform().rotation() * math::kForward;
        const float toGround = forward.y < -0.05f ? camPos.y / -forward.y : 160.0f;
        const Vec3 focus = camPos + forward * std::clamp(toGround * 0.75f, 30.0f, 160.0f);
        d.shadow.begin(focus, env.sunDirection);
        // What may cast into the square: inside the light's box (which reaches back towards the sun).
        const Frustum light(d.shadow.lightViewProj());
        for (StaticBatch& b : d.statics) {
            if (b.transparent || !light.visible(b.mesh->boundsCentre, b.mesh->boundsRadius)) continue;
            glBindVertexArray(gl::meshVao(*b.mesh));
            bindInstances(identityAt);
            glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
        for (const DrawGroup& g : groups) {
            // The ground itself (a mesh larger than the shadowed square) casts nothing.
            if (g.transparent || g.wave > 0 || g.mesh->boundsRadius > ShadowMap::kRadius * 4) continue;
            glBindVertexArray(gl::meshVao(*g.mesh));
            // Only the instances that can cast into the square, in runs of neighbours.
            const auto casts = [&](std::size_t i) {
                const Instance& in = d.instances[i];
                Mat4 xf;
                std::copy(in.m, in.m + 16, &xf[0][0]);
                return light.visible(Vec3(xf * Vec4(g.mesh->boundsCentre, 1)),
                                     g.mesh->boundsRadius * maxScale(xf));
            };
            for (std::size_t i = g.first, end = g.first + g.count; i < end;) {
                if (!casts(i)) {
                    ++i;
                    continue;
                }
                std::size_t j = i + 1;
                while (j < end && casts(j)) ++j;
                bindInstances(i);
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(g.mesh->indices.size()),
                                        GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
                i = j;
            }
        }
        d.shadow.end();
        glUseProgram(mp.id);
        glFrontFace(GL_CW);
        glUniformMatrix4fv(mp.shadowVp, 1, GL_FALSE, &d.shadow.lightViewProj()[0][0]);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, d.shadow.depthTexture());
        glActiveTexture(GL_TEXTURE0);
    }
    glUniform1i(mp.shadow, 1);
    glUniform1f(mp.shadowOn, d.shadow.ready() ? 1.0f : 0.0f);

    auto drawStatics = [&](bool transparent) {
        for (StaticBatch& b : d.statics) {
            if (b.transparent != transparent) continue;
            if (!frustum.visible(b.mesh->boundsCentre, b.mesh->boundsRadius)) continue;
            bindTexture(b.texture);
            glBindVertexArray(gl::meshVao(*b.mesh));
            if (!b.mesh->vertices.empty()) {
                std::vector<Vertex>().swap(b.mesh->vertices);
                std::vector<std::uint32_t>().swap(b.mesh->indices);
            }
            bindInstances(identityAt);
            glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, 1);
            ++stats_.drawCalls;
            ++stats_.staticBatches;
            stats_.triangles += b.triangles;
        }
    };

    bool blending = false, staticsDrawn = false;
    auto opaqueDone = [&] {
        drawStatics(false);
        staticsDrawn = true;
    };
    for (const DrawGroup& g : groups) {
        if (g.wave <= 0 && !staticsDrawn) opaqueDone();
        if (g.transparent && !blending) {
            // The sky goes in before anything see-through is blended over it.
            drawSky();
            glUseProgram(mp.id);
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            drawStatics(true);
        }
        glUniform1f(mp.wave, g.wave);
        if (g.wave > 0) glDisable(GL_CULL_FACE);
        bindTexture(g.texture);
        glBindVertexArray(gl::meshVao(*g.mesh));
        bindInstances(g.first);
        const auto count = static_cast<GLsizei>(g.count);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(g.mesh->indices.size()), GL_UNSIGNED_INT,
                                nullptr, count);
        if (g.wave > 0) glEnable(GL_CULL_FACE);
        glUniform1f(mp.wave, 0);
        ++stats_.drawCalls;
        stats_.instances += count;
        stats_.triangles += static_cast<long>(g.mesh->triangleCount()) * count;
    }
    if (!staticsDrawn) opaqueDone();
    if (!blending) {
        drawSky();
        glUseProgram(mp.id);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawStatics(true);
    }

    // Particles: camera-facing quads, covering ones then glowing ones, without writing depth.
    const Quat camRot = camera->transform().rotation();
    const Vec3 right = camRot * math::kRight, up = camRot * math::kUp;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(d.particleProgram);
    glUniformMatrix4fv(d.pViewProj, 1, GL_FALSE, &vp[0][0]);
    glUniform3fv(d.pCamPos, 1, &camPos[0]);
    glUniform3fv(d.pFogColour, 1, &env.fogColour[0]);
    glUniform2fv(d.pFog, 1, &fog[0]);
    glBindVertexArray(d.particleVao);
    for (int pass = 0; pass < 2; ++pass) {
        const bool additive = pass == 1;
        d.particleVerts.clear();
        for (ParticleEmitter* e : Registry<ParticleEmitter>::items()) {
            if (e->additive != additive || &e->scene() != &scene || !e->object().activeInHierarchy())
                continue;
            if (e->particles().empty()) continue;
            const Mat4 xf = e->worldSpace ? Mat4(1) : e->transform().localToWorld();
            for (const Particle& p : e->particles()) {
                const Vec3 c = e->worldSpace ? p.position : Vec3(xf * Vec4(p.position, 1));
                const float h = p.size * 0.5f;
                if (h <= 0 || !frustum.visible(c, h * 1.5f)) continue;
                const std::uint32_t col = packColour(e->colourAt(p.age / p.energy));
                const Vec3 rx = right * h, uy = up * h;
                const Vec3 q[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
                const float cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
                for (int k : {0, 1, 2, 0, 2, 3})
                    d.particleVerts.push_back({q[k].x, q[k].y, q[k].z, cx[k], cy[k], col});
                ++stats_.particles;
            }
        }
        if (d.particleVerts.empty()) continue;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(d.pAdditive, additive ? 1.0f : 0.0f);
        glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(d.particleVerts.size() * sizeof(ParticleVertex)),
                     d.particleVerts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(d.particleVerts.size()));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(d.particleVerts.size() / 3);
    }

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

void Renderer::beginGui() {
    Impl& d = *impl_;
    if (!ready_) return;
    d.draw2D.begin(width_, height_);
    if (&Draw2D::current() != &d.draw2D) d.previousDraw2D = &Draw2D::current();
    Draw2D::setCurrent(&d.draw2D);
}

void Renderer::endGui() {
    Impl& d = *impl_;
    if (!ready_) return;
    d.draw2D.flush();
    stats_.draw2DCalls += d.draw2D.batchesDrawn();
    if (&Draw2D::current() == &d.draw2D) Draw2D::setCurrent(d.previousDraw2D);
    d.previousDraw2D = nullptr;
}

GLDraw2D& Renderer::draw2D() {
    return impl_->draw2D;
}

std::vector<std::uint8_t> Renderer::readPixels() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * height_ * 4);
    if (!ready_) return px;
    const Impl& d = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.useTarget && d.fbo ? d.fbo : 0);
    if (!(d.useTarget && d.fbo)) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL gives the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return px;
}

}  // namespace engine

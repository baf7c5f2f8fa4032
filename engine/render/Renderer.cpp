/*
 * Draws a scene and the 2D layer over it through OpenGL, into the window or an offscreen buffer of
 * the same size. init has to succeed first; after that a frame runs through beginFrame, render,
 * beginGui, endGui and endFrame. Impl holds the GL objects and the merged static geometry that
 * these calls share, and render passes it a FrameView with the camera's matrices and fog. Static
 * meshes are merged into batches once and reused until the scene, the static epoch or the GL
 * context changes. ready_ keeps calls made before init or after shutdown away from GL.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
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
#include "engine/render/RendererImpl.h"
#include "engine/render/Shaders.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Sky.h"

namespace engine {

using namespace renderpass;

namespace {

// The source with `line` added at its top, after its own #version line if it has one: the prelude
// buildProgram puts in stands in for that line and has to stay first.
std::string withLineAtTop(const char* line, const char* source) {
    const std::string text(source);
    // Only newlines and spaces are skipped, so a source with a comment ahead of its #version
    // counts as having none. `line` has to bring its own newline, as none is added after it.
    std::size_t at = text.find_first_not_of("\n ");
    if (at == std::string::npos || text.compare(at, 8, "#version") != 0) return line + text;
    at = text.find('\n', at);
    // "\n#version 330\nvoid" with "#define WATER 1\n" becomes "\n#version 330\n#define WATER
    // 1\nvoid". A version line that ends the text gets the newline it lacks.
    return at == std::string::npos ? text + "\n" + line : text.substr(0, at + 1) + line + text.substr(at + 1);
}

}  // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// The GL context still has to be current here, unless shutdown has already run.
Renderer::~Renderer() {
    shutdown();
}

// A second call does nothing and returns true. A failed call leaves ready_ false, so the other
// methods stay idle and init can be tried again.
bool Renderer::init() {
    if (ready_) return true;
    gl::newContext();
    Impl& d = *impl_;
    d.mesh.id = gl::buildProgram("mesh", shaders::kMeshVs, shaders::kMeshFs);
    // The same defines go into both stages, so the vertex and fragment shader of a variant agree
    // on what is switched on.
    const auto variant = [](const char* name, const char* lines) {
        return gl::buildProgram(name, withLineAtTop(lines, shaders::kMeshVs).c_str(),
                                withLineAtTop(lines, shaders::kMeshFs).c_str());
    };
    d.water.id = variant("water", "#define WATER 1\n");
    d.meshSunlit.id = variant("sunlit mesh", "#define SUNLIT 1\n");
    d.waterSunlit.id = variant("sunlit water", "#define WATER 1\n#define SUNLIT 1\n");
    d.skyProgram = gl::buildProgram("sky", shaders::kSkyVs, shaders::kSkyFs);
    d.particleProgram = gl::buildProgram("particles", shaders::kParticleVs, shaders::kParticleFs);
    // draw2D.init() comes last in the chain and so runs only once all six programs have built.
    if (!d.mesh.id || !d.water.id || !d.meshSunlit.id || !d.waterSunlit.id || !d.skyProgram ||
        !d.particleProgram || !d.draw2D.init()) {
        Log::error("the renderer could not build its shaders");
        gl::releaseAll();
        return false;
    }
    // The four variants share one list of names. GL gives -1 for a uniform a variant doesn't use
    // and ignores values set at -1, so the drawing code needs no case for each variant.
    for (MeshProgram* program : {&d.mesh, &d.water, &d.meshSunlit, &d.waterSunlit}) {
        MeshProgram& m = *program;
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
    }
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
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so particleVbo
    // has to be bound before the attributes are described.
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
    glEnableVertexAttribArray(1);
    // Reads two floats starting at cx, so the second one has to follow it directly in
    // ParticleVertex.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, cx)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0 and 0 as 0.0, so the colour takes four
    // bytes per vertex instead of four floats.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, colour)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ready_ = true;
    return true;
}

// Safe to repeat, since ready_ is false after the first run. Names are set to 0 as they are
// deleted because the creation code tests for 0, and a later init starts from nothing.
void Renderer::shutdown() {
    if (!ready_) return;
    Impl& d = *impl_;
    // Draw2D::current() must not go on naming this object once its GL side is released.
    if (&Draw2D::current() == &d.draw2D) Draw2D::setCurrent(d.previousDraw2D);
    d.draw2D.release();
    d.statics.clear();
    d.splits.clear();
    // No scene has a null address, so the first render with a camera after another init builds the
    // batches again.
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
    // fboW and fboH can keep their old values: beginFrame makes new storage whenever fbo is 0.
    d.skyVao = d.particleVao = d.particleVbo = d.instanceVbo = d.fbo = d.fboColour = d.fboDepth = 0;
    d.instanceCapacity = 0;
    d.shadow.release();
    gl::releaseAll();
    ready_ = false;
}

// Sizes below 1 become 1, as a minimised window may report 0 and render divides by the height.
void Renderer::setViewport(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// beginFrame, endFrame and readPixels each look at this flag, so change it between frames.
// Switching it off keeps the buffer itself until shutdown.
void Renderer::setOffscreenTarget(bool on) {
    impl_->useTarget = on;
}

void Renderer::beginFrame() {
    Impl& d = *impl_;
    if (!ready_) return;
    if (d.useTarget) {
        // Storage is made again only when the size changed; the three names are generated once and
        // keep their identity through a resize.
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
                // Clearing the flag keeps endFrame and readPixels off the incomplete buffer. Later
                // frames go to the window until setOffscreenTarget asks for the buffer again.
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
    // Copies at the size the buffer was made with, not width_ and height_, which setViewport may
    // have changed since beginFrame. Source and destination match, so nearest filtering loses
    // nothing.
    glBlitFramebuffer(0, 0, d.fboW, d.fboH, 0, 0, d.fboW, d.fboH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
}

void Renderer::render(Scene& scene) {
    render(scene, Camera::mainOf(scene));
}

void Renderer::setRenderScale(float scale) {
    // 0.1 becomes 0.25 and 2 becomes 1. NaN needs the separate test because std::clamp would hand
    // it straight back.
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

int Renderer::sceneWidth() const {
    // A width of 801 at scale 0.5 gives 401, and a width of 1 at 0.25 would round to 0 and is held
    // at 1. At full scale the width is returned untouched, which is how render knows to skip the
    // smaller buffer.
    return renderScale_ < 1.0f ? std::max(1, static_cast<int>(std::lround(width_ * renderScale_))) : width_;
}

int Renderer::sceneHeight() const {
    return renderScale_ < 1.0f ? std::max(1, static_cast<int>(std::lround(height_ * renderScale_))) : height_;
}

// On true the scene buffer is bound; on false the frame's own target is bound, so the caller can
// draw either way.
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
            // 0 by 0 never equals a requested size, which is at least 1 by 1, so the next call
            // sets up and checks the buffer again instead of taking it as good.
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
    // Being a destructor, this runs at both ways out of render, with and without a camera. While
    // `on` is false it leaves the bindings alone.
    ~ScaledPass() {
        if (!on) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        // Only colour is copied: GL refuses linear filtering for depth, and the scene's depth is
        // therefore not in the target afterwards.
        glBlitFramebuffer(0, 0, w, h, 0, 0, fullW, fullH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, to);
        glViewport(0, 0, fullW, fullH);
    }
};

}  // namespace

// Merges the static objects of a scene into a few large meshes with their transforms and colours
// baked in. Objects are first sorted into batches and squares, then appended in that order, to a
// full mesh and a coarse one side by side.
void Renderer::Impl::buildStatics(const Scene& scene) {
    statics.clear();
    staticScene = &scene;
    staticEpoch = MeshRenderer::staticEpoch();
    // One batch per texture and area of the map, so culling still works on large maps; inside a batch
    // the objects go square by square of kChunk, each square's a run of its own for the shadow pass.
    constexpr float kArea = 400, kChunk = 50;
    // Holds positions in `statics` rather than pointers, since push_back may move the batches.
    std::map<std::tuple<const Texture*, bool, int, int>, std::size_t> index;
    struct Placed {
        std::size_t batch;
        int cx, cz;
        const Mesh* mesh;
        const MeshLod* coarse;  // null: the full mesh in the coarse batch too
        Mat4 xf;
        Vec4 colour;
    };
    std::vector<Placed> placed;
    for (MeshRenderer* r : Registry<MeshRenderer>::items()) {
        if (!r->isStatic || &r->scene() != &scene || !r->object().activeInHierarchy()) continue;
        Mesh* m = r->mesh();
        if (!m || m->indices.empty()) continue;
        const Material& mat = r->material();
        const Mat4 xf = r->transform().localToWorld();
        const Vec3 p(xf[3]);
        const bool transparent = mat.colour.a < 0.999f;
        // The area comes from the object's origin alone, even if its mesh reaches over the edge.
        // floor keeps the two sides of zero apart: x = -10 falls in area -1 and x = 10 in area 0,
        // where plain truncation would put both in 0.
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
        const MeshLod* coarse = nullptr;
        if (const std::vector<MeshLod>* lods = r->lods(); lods && maxScale(xf) > 0) {
            // An error is measured in the mesh's own units, so the allowed world error is divided
            // by the scale: at scale 2 the mesh may be off by half as much. A negative level
            // leaves `coarse` null. The test above keeps a zero scale out of the division.
            const int level = pickLod(*lods, kStaticCoarseError / maxScale(xf));
            if (level >= 0) coarse = &(*lods)[std::size_t(level)];
        }
        placed.push_back({it->second, int(std::floor(p.x / kChunk)), int(std::floor(p.z / kChunk)), m, coarse,
                          xf, mat.colour});
    }
    // Puts the objects of one square next to each other, which the comparison with only the
    // previous object below relies on. Squares nest in areas, 8 by 8, as 400 / 50 = 8. The stable
    // sort keeps the registry's order within a square.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.batch, a.cx, a.cz) < std::tie(b.batch, b.cx, b.cz);
    });
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& o = placed[i];
        StaticBatch& b = statics[o.batch];
        const bool sameSquare =
            i > 0 && placed[i - 1].batch == o.batch && placed[i - 1].cx == o.cx && placed[i - 1].cz == o.cz;
        if (!b.coarse) b.coarse = std::make_shared<Mesh>();
        // A new chunk notes where both meshes end now, so this has to come before the appends.
        if (!sameSquare) {
            b.chunks.emplace_back();
            b.chunks.back().firstIndex = static_cast<GLsizei>(b.mesh->indices.size());
            b.chunks.back().coarseFirst = static_cast<GLsizei>(b.coarse->indices.size());
        }
        b.mesh->append(*o.mesh, o.xf, o.colour);
        // Objects without a coarse level go in at full detail, so the coarse batch still contains
        // each object of the batch.
        b.coarse->append(o.coarse ? *o.coarse->mesh : *o.mesh, o.xf, o.colour);
        StaticChunk& c = b.chunks.back();
        // Worked out afresh after each append: a chunk starting at index 300 that takes objects of
        // 36 and 24 indices ends with a count of 60.
        c.indexCount = static_cast<GLsizei>(b.mesh->indices.size()) - c.firstIndex;
        c.coarseCount = static_cast<GLsizei>(b.coarse->indices.size()) - c.coarseFirst;
        // The chunk keeps its worst error, scaled back to world units. Objects that went in at
        // full detail add none.
        if (o.coarse) c.coarseError = std::max(c.coarseError, o.coarse->error * maxScale(o.xf));
        // The smallest sphere around the chunk's sphere so far and this object's.
        const Vec3 centre = Vec3(o.xf * Vec4(o.mesh->boundsCentre, 1));
        const float radius = o.mesh->boundsRadius * maxScale(o.xf);
        if (!sameSquare) {
            c.centre = centre;
            c.radius = radius;
        } else {
            const float apart = glm::length(centre - c.centre);
            // Nothing to do if the object's sphere already lies inside the chunk's; if the chunk's
            // lies inside the object's, the object's replaces it.
            if (apart + radius > c.radius) {
                if (apart + c.radius <= radius) {
                    c.centre = centre;
                    c.radius = radius;
                } else {
                    // Chunk at x = 0 with radius 2, object at x = 6 with radius 1: r = (6 + 2 + 1)
                    // / 2 = 4.5 and the centre moves 2.5 towards the object, covering -2 to 7.
                    // `apart` can't be 0 here, because one sphere would then contain the other and
                    // be handled above.
                    const float r = (apart + c.radius + radius) * 0.5f;
                    c.centre += (centre - c.centre) * ((r - c.radius) / apart);
                    c.radius = r;
                }
            }
        }
    }
    staticContext = gl::contextEpoch();
    for (StaticBatch& b : statics) {
        b.mesh->computeBounds();
        b.indexCount = static_cast<GLsizei>(b.mesh->indices.size());
        b.triangles = static_cast<long>(b.mesh->triangleCount());
        // A coarse mesh with more than nine tenths of the full index count is dropped: 9200 of
        // 10000 goes, 9000 stays. The chunks' coarse ranges then refer to nothing, so check
        // `coarse` before using them.
        if (b.coarse && b.coarse->indices.size() * 10 > b.mesh->indices.size() * 9) b.coarse.reset();
    }
}

// The 3D pass of a frame: the view, then (with a camera) what is drawn and culled, the shadow map, the
// water, opaque and see-through groups with the sky between, and the particles.
void Renderer::render(Scene& scene, const Camera* camera) {
    Impl& d = *impl_;
    // The counts start over even when nothing can be drawn. endGui adds to them, so the GUI pass
    // has to follow render.
    stats_ = {};
    if (!ready_) return;
    const Environment env = Sky::of(scene);
    // Taken from the full size, so rounding in the scaled size doesn't stretch the picture.
    const float aspect = float(width_) / float(height_);

    // Declared ahead of the drawing so that its destructor runs after the last of it and scales
    // the finished picture up.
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
    // The frame is cleared after the shadow pass: the software renderer then starts its frame with the
    // clear rather than having to load back a frame it had set aside for the shadow map.
    auto clearFrame = [&] {
        // glClear leaves depth untouched while depth writes are off, so they are switched on
        // first.
        glDepthMask(GL_TRUE);
        glClearColor(env.fogColour.r, env.fogColour.g, env.fogColour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };

    FrameView f{env, camera};
    if (camera) {
        f.view = camera->viewMatrix();
        f.proj = camera->projectionMatrix(aspect);
        f.camPos = camera->transform().position();
    } else {
        f.proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    }
    f.vp = f.proj * f.view;
    if (!camera) {
        clearFrame();
        d.drawSky(f, stats_);
        glBindVertexArray(0);
        glUseProgram(0);
        return;
    }
    // For a perspective view, the height in pixels of something one unit tall at distance one:
    // with a 90 degree field of view proj[1][1] is 1, and 720 rows give 360. It uses the rows
    // really drawn, so a lower render scale lowers it too.
    f.pixelsAtOne = f.proj[1][1] * float(pass.h) * 0.5f;
    const float fogEnd = std::min(env.fogEnd, camera->farClipPlane);
    // Fog is complete by the far plane, so geometry fades out before it is clipped. With fog from
    // 300 to 500 and a far plane at 200, it runs from 160 to 200; the 0.8 keeps the start below
    // the end.
    f.fog = Vec2(std::min(env.fogStart, fogEnd * 0.8f), fogEnd);

    d.beginMeshPass(f);
    const Frustum frustum(f.vp);
    d.gatherInstances(scene, f, frustum);
    // The batches hold copies of transforms and colours, so a change to a static object shows only
    // once the static epoch moves on.
    if (d.staticScene != &scene || d.staticEpoch != MeshRenderer::staticEpoch() ||
        d.staticContext != gl::contextEpoch())
        d.buildStatics(scene);
    d.uploadInstances();
    // This has to leave the pass's frame buffer and viewport in place, since neither is set again
    // here before the clear and the drawing.
    d.shadowPass(f);
    clearFrame();
    d.drawGroups(f, frustum, stats_);
    d.drawParticles(scene, f, frustum, stats_);

    // Puts back GL's defaults for blending, depth writes and front faces, so that whatever draws
    // next doesn't inherit them from the passes.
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
    // The previous drawer is saved only if it is another one. Otherwise a second beginGui without
    // endGui would save this one as its own predecessor and lose the real one.
    if (&Draw2D::current() != &d.draw2D) d.previousDraw2D = &Draw2D::current();
    Draw2D::setCurrent(&d.draw2D);
}

void Renderer::endGui() {
    Impl& d = *impl_;
    if (!ready_) return;
    d.draw2D.flush();
    stats_.draw2DCalls += d.draw2D.batchesDrawn();
    // If something else became current since beginGui, it is left in place.
    if (&Draw2D::current() == &d.draw2D) Draw2D::setCurrent(d.previousDraw2D);
    d.previousDraw2D = nullptr;
}

GLDraw2D& Renderer::draw2D() {
    return impl_->draw2D;
}

// Returns RGBA bytes, top row first, width_ * height_ * 4 of them; before init they are all 0.
// Reading from the window needs the frame still in the back buffer, so call it before the swap.
std::vector<std::uint8_t> Renderer::readPixels() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * height_ * 4);
    if (!ready_) return px;
    const Impl& d = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.useTarget && d.fbo ? d.fbo : 0);
    // GL_BACK names a buffer of the window only and is an error on a frame buffer object.
    if (!(d.useTarget && d.fbo)) glReadBuffer(GL_BACK);
    // Rows are packed without padding, which the row size used below takes for granted.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL gives the bottom row first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the middle
    // one stays where it is.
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

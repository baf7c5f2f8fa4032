// The steps of a frame's 3D pass, in the order Renderer::render runs them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GLResources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Sky.h"

namespace engine {

using namespace renderpass;

namespace {

void bindTexture(const Texture* t) {
    glBindTexture(GL_TEXTURE_2D, t ? gl::textureId(*t) : gl::whiteTexture());
}

// Draws the chunks of the bound mesh that `take` picks, each run of neighbours in one call; `range(i)`
// gives chunk i's first index and count there. Counts the calls and the triangles.
template <class Take, class Range>
void drawRuns(std::size_t chunks, const Take& take, const Range& range, int& calls, long& triangles) {
    for (std::size_t i = 0; i < chunks;) {
        if (!take(i)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < chunks && take(j)) ++j;
        const auto [first, firstCount] = range(i);
        const auto [last, lastCount] = range(j - 1);
        const GLsizei count = last + lastCount - first;
        glDrawElementsInstanced(
            GL_TRIANGLES, count, GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)), 1);
        ++calls;
        triangles += count / 3;
        i = j;
    }
}

std::pair<GLsizei, GLsizei> fullRange(const StaticChunk& c) {
    return {c.firstIndex, c.indexCount};
}

std::pair<GLsizei, GLsizei> coarseRange(const StaticChunk& c) {
    return {c.coarseFirst, c.coarseCount};
}

// Whether a chunk is far enough for its coarse run: its objects' coarser levels stray under kLodPixels.
bool coarseFits(const FrameView& f, const StaticChunk& c) {
    const float away = std::max(glm::length(c.centre - f.camPos) - c.radius, 0.0f);
    return c.coarseError <= kLodPixels * away / f.pixelsAtOne;
}

}  // namespace

// Sky, after the opaque meshes so that only the pixels they left get its shading.
void Renderer::Impl::drawSky(const FrameView& f, RenderStats& stats) {
    const Environment& env = f.env;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram);
    const Mat4 skyInv = glm::inverse(f.proj * Mat4(glm::mat3(f.view)));
    glUniformMatrix4fv(skyInvVp, 1, GL_FALSE, &skyInv[0][0]);
    glUniform3fv(skyZenith, 1, &env.zenith[0]);
    glUniform3fv(skyHorizon, 1, &env.horizon[0]);
    glUniform3fv(skyFog, 1, &env.fogColour[0]);
    glUniform3fv(skySunDir, 1, &env.sunDirection[0]);
    glUniform3fv(skySunColour, 1, &env.sunColour[0]);
    glUniform1f(skyStars, env.stars);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += 1;
}

// Opaque meshes: our triangles wind outwards in the game's left-handed space, which the view
// matrix mirrors, so front faces reach the GPU clockwise.
void Renderer::Impl::beginMeshPass(const FrameView& f) {
    const Environment& env = f.env;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    for (const MeshProgram* program : {&water, &mesh, &waterSunlit, &meshSunlit}) {
        const MeshProgram& mp = *program;
        glUseProgram(mp.id);
        glUniformMatrix4fv(mp.viewProj, 1, GL_FALSE, &f.vp[0][0]);
        glUniform1f(mp.time, Time::time());
        glUniform1f(mp.wave, 0);
        glUniform1i(mp.tex, 0);
        glUniform3fv(mp.sunDir, 1, &env.sunDirection[0]);
        glUniform3fv(mp.sunColour, 1, &env.sunColour[0]);
        glUniform3fv(mp.ambient, 1, &env.ambient[0]);
        glUniform3fv(mp.fogColour, 1, &env.fogColour[0]);
        glUniform2fv(mp.fog, 1, &f.fog[0]);
        glUniform3fv(mp.camPos, 1, &f.camPos[0]);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Gathers the instances of every dynamic renderer, grouped by mesh and material kind. A far instance of a
// model's part is drawn at the coarsest level that strays less than kLodPixels from the full mesh.
void Renderer::Impl::gatherInstances(const Scene& scene, const FrameView& f, const Frustum& frustum) {
    groups.clear();
    lastGroupOfMesh.clear();
    gathered.clear();
    for (MeshRenderer* r : Registry<MeshRenderer>::items()) {
        if (r->isStatic || &r->scene() != &scene || !r->object().activeInHierarchy()) continue;
        Mesh* m = r->mesh();
        if (!m || m->indices.empty()) continue;
        const Material& mat = r->material();
        if (mat.colour.a <= 0) continue;
        const Mat4 xf = r->transform().localToWorld();
        const Vec3 centre = Vec3(xf * Vec4(m->boundsCentre, 1));
        const float scale = maxScale(xf), radius = m->boundsRadius * scale;
        if (!frustum.visible(centre, radius + mat.waveHeight * 2)) continue;
        Mesh* source = m;
        const std::vector<MeshLod>* lods = r->lods();
        int level = -1;
        if (lods && scale > 0) {
            const float away = std::max(glm::length(centre - f.camPos) - radius, 0.0f);
            level = pickLod(*lods, kLodPixels * away / (f.pixelsAtOne * scale));
            if (level >= 0) m = (*lods)[std::size_t(level)].mesh.get();
        }
        const Texture* tex = mat.mainTexture.get();
        const bool transparent = mat.colour.a < 0.999f;
        const auto last = lastGroupOfMesh.try_emplace(m, kNoGroup).first;
        std::size_t g = last->second;
        while (g != kNoGroup && !(groups[g].texture == tex && groups[g].wave == mat.waveHeight &&
                                  groups[g].transparent == transparent))
            g = groups[g].sameMeshBefore;
        if (g == kNoGroup) {
            g = groups.size();
            const SplitMesh* split =
                !lods && m->boundsRadius > kSplitRadius ? splitOf(r->meshPtr()) : nullptr;
            groups.push_back({m, tex, mat.waveHeight, transparent, last->second, source, lods, level, split});
            last->second = g;
        }
        groups[g].largestScale = std::max(groups[g].largestScale, scale);
        ++groups[g].count;
        gathered.push_back({g, makeInstance(xf, mat.colour)});
    }
}

// The mesh's triangles sorted into an 8 x 8 grid of squares over it, each square a run of its own.
const SplitMesh* Renderer::Impl::splitOf(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    if (splits.size() > 16) std::erase_if(splits, [](const auto& kv) { return kv.second.source.expired(); });
    SplitMesh& s = splits[mesh.get()];
    if (s.source.lock() == mesh && s.version == mesh->version() && s.context == gl::contextEpoch() &&
        s.sorted)
        return &s;
    constexpr int kSide = 8;
    const Mesh& m = *mesh;
    s = SplitMesh{mesh, mesh->version(), gl::contextEpoch(), std::make_shared<Mesh>(), {}};
    s.sorted->name = m.name;
    s.sorted->vertices = m.vertices;
    const Vec3 lo = m.boundsMin, size = glm::max(m.boundsMax - m.boundsMin, Vec3(1e-3f));
    const auto squareOf = [&](std::size_t t) {
        const Vec3 c = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                        m.vertices[m.indices[t + 2]].position) /
                       3.0f;
        // Out-of-range corners (a model's bad data) go into the first square rather than the cast.
        const auto along = [&](float t) {
            return std::isfinite(t) ? int(std::clamp(t * kSide, 0.0f, float(kSide - 1))) : 0;
        };
        return along((c.z - lo.z) / size.z) * kSide + along((c.x - lo.x) / size.x);
    };
    std::vector<std::vector<std::uint32_t>> squares(kSide * kSide);
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if (m.indices[t] >= m.vertices.size() || m.indices[t + 1] >= m.vertices.size() ||
            m.indices[t + 2] >= m.vertices.size())
            continue;
        auto& sq = squares[std::size_t(squareOf(t))];
        sq.insert(sq.end(), m.indices.begin() + std::ptrdiff_t(t), m.indices.begin() + std::ptrdiff_t(t) + 3);
    }
    for (const auto& sq : squares) {
        if (sq.empty()) continue;
        StaticChunk c;
        c.firstIndex = static_cast<GLsizei>(s.sorted->indices.size());
        c.indexCount = static_cast<GLsizei>(sq.size());
        Vec3 a = m.vertices[sq[0]].position, b = a;
        for (std::uint32_t i : sq) {
            a = glm::min(a, m.vertices[i].position);
            b = glm::max(b, m.vertices[i].position);
        }
        c.centre = (a + b) * 0.5f;
        c.radius = glm::length(b - a) * 0.5f;
        s.chunks.push_back(c);
        s.sorted->indices.insert(s.sorted->indices.end(), sq.begin(), sq.end());
    }
    s.sorted->computeBounds();
    return &s;
}

// One upload of every instance of the frame (the static batches use the identity at 0), each group's
// instances together, the groups in drawing order.
void Renderer::Impl::uploadInstances() {
    std::size_t uploaded = 1;
    for (int pass = 0; pass < 3; ++pass)
        for (DrawGroup& g : groups)
            if (g.pass() == pass) {
                g.first = uploaded;
                uploaded += g.count;
            }
    instances.resize(uploaded);
    instances[kIdentityAt] = makeInstance(Mat4(1), Vec4(1));
    for (const GroupedInstance& gi : gathered) {
        DrawGroup& g = groups[gi.group];
        instances[g.first + g.placed++] = gi.instance;
    }
    std::sort(groups.begin(), groups.end(),
              [](const DrawGroup& a, const DrawGroup& b) { return a.first < b.first; });

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity) instanceCapacity = std::max<std::size_t>(bytes * 2, 64 * 1024);
    // Fresh storage each frame (the old is orphaned) so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void Renderer::Impl::bindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(4 + a);
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, m) + a * 4 * sizeof(float)));
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, colour)));
}

// A static batch's chunks that `take` picks, each at the level its distance allows.
template <class Take>
void Renderer::Impl::drawStaticChunks(StaticBatch& b, const FrameView& f, const Take& take, int& calls,
                                      long& triangles) {
    const std::size_t n = b.chunks.size();
    glBindVertexArray(gl::meshVao(*b.mesh));
    bindInstances(kIdentityAt);
    const auto far = [&](std::size_t i) { return b.coarse && coarseFits(f, b.chunks[i]); };
    drawRuns(
        n, [&](std::size_t i) { return take(i) && !far(i); },
        [&](std::size_t i) { return fullRange(b.chunks[i]); }, calls, triangles);
    if (!b.coarse) return;
    glBindVertexArray(gl::meshVao(*b.coarse));
    bindInstances(kIdentityAt);
    drawRuns(
        n, [&](std::size_t i) { return take(i) && far(i); },
        [&](std::size_t i) { return coarseRange(b.chunks[i]); }, calls, triangles);
}

// The sun's shadow map over the ground ahead of the camera, the helicopter's shadow in it: the
// opaque static batches and the opaque instances drawn into it, then bound for the mesh shader.
void Renderer::Impl::shadowPass(const FrameView& f) {
    lightBox.reset();
    if (shadow.ready()) {
        // Centred where the view meets the ground (taken as level 0), at most 160 m ahead.
        const Vec3 forward = f.camera->transform().rotation() * math::kForward;
        const float toGround = forward.y < -0.05f ? f.camPos.y / -forward.y : 160.0f;
        const Vec3 focus = f.camPos + forward * std::clamp(toGround * 0.75f, 30.0f, 160.0f);
        shadow.begin(focus, f.env.sunDirection);
        // What may cast into the square: inside the light's box (which reaches back towards the sun).
        const Frustum light(shadow.lightViewProj());
        lightBox = light;
        int calls = 0;
        long triangles = 0;
        for (StaticBatch& b : statics) {
            if (b.transparent || !light.visible(b.mesh->boundsCentre, b.mesh->boundsRadius)) continue;
            // The chunks inside the light's box.
            drawStaticChunks(
                b, f, [&](std::size_t i) { return light.visible(b.chunks[i].centre, b.chunks[i].radius); },
                calls, triangles);
        }
        for (const DrawGroup& g : groups) {
            // The ground itself (a mesh larger than the shadowed square) casts nothing.
            if (g.transparent || g.wave > 0 || g.mesh->boundsRadius > ShadowMap::kRadius * 4) continue;
            // A model's part casts at the coarsest level that strays less than a texel of the map.
            Mesh* caster = g.mesh;
            if (g.lods && g.largestScale > 0) {
                const int level = std::max(g.level, pickLod(*g.lods, kShadowLodError / g.largestScale));
                caster = level < 0 ? g.source : (*g.lods)[std::size_t(level)].mesh.get();
            }
            glBindVertexArray(gl::meshVao(*caster));
            // Only the instances that can cast into the square, in runs of neighbours.
            const auto casts = [&](std::size_t i) {
                const Instance& in = instances[i];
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
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(caster->indices.size()),
                                        GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
                i = j;
            }
        }
        shadow.end();
        glFrontFace(GL_CW);
        for (const MeshProgram* program : {&water, &mesh}) {
            glUseProgram(program->id);
            glUniformMatrix4fv(program->shadowVp, 1, GL_FALSE, &shadow.lightViewProj()[0][0]);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow.depthTexture());
        glActiveTexture(GL_TEXTURE0);
    }
    for (const MeshProgram* program : {&water, &mesh}) {
        glUseProgram(program->id);
        glUniform1i(program->shadow, 1);
        glUniform1f(program->shadowOn, shadow.ready() ? 1.0f : 0.0f);
    }
}

// The static batches' chunks in view and in the sweep, the far ones from the coarse mesh.
void Renderer::Impl::drawStatics(bool transparent, const FrameView& f, const Frustum& frustum, Sweep sweep,
                                 RenderStats& stats) {
    for (StaticBatch& b : statics) {
        if (b.transparent != transparent) continue;
        if (!frustum.visible(b.mesh->boundsCentre, b.mesh->boundsRadius)) continue;
        bindTexture(b.texture);
        drawStaticChunks(
            b, f,
            [&](std::size_t i) {
                const StaticChunk& c = b.chunks[i];
                return frustum.visible(c.centre, c.radius) && inSweep(sweep, c.centre, c.radius);
            },
            stats.drawCalls, stats.triangles);
        for (Mesh* m : {b.mesh.get(), b.coarse.get()})
            if (m && !m->vertices.empty()) {
                std::vector<Vertex>().swap(m->vertices);
                std::vector<std::uint32_t>().swap(m->indices);
            }
        if (sweep != Sweep::Sunlit) ++stats.staticBatches;
    }
}

// The sky goes in before anything see-through is blended over it, then the see-through static batches.
void Renderer::Impl::beginBlending(const FrameView& f, const Frustum& frustum, RenderStats& stats) {
    drawSky(f, stats);
    glUseProgram(mesh.id);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawStatics(true, f, frustum, Sweep::All, stats);
}

bool Renderer::Impl::inSweep(Sweep sweep, const Vec3& centre, float radius) const {
    if (sweep == Sweep::All) return true;
    const bool shadowed = lightBox && lightBox->visible(centre, radius);
    return shadowed == (sweep == Sweep::Shadowed);
}

// A large mesh's squares in view (a sea's squares with room for its waves).
void Renderer::Impl::drawSplit(const DrawGroup& g, const Frustum& frustum, Sweep sweep, RenderStats& stats) {
    const SplitMesh& s = *g.split;
    Mat4 xf;
    std::copy(instances[g.first].m, instances[g.first].m + 16, &xf[0][0]);
    const float scale = maxScale(xf);
    glBindVertexArray(gl::meshVao(*s.sorted));
    if (!s.sorted->vertices.empty()) {
        std::vector<Vertex>().swap(s.sorted->vertices);
        std::vector<std::uint32_t>().swap(s.sorted->indices);
    }
    bindInstances(g.first);
    drawRuns(
        s.chunks.size(),
        [&](std::size_t i) {
            const StaticChunk& c = s.chunks[i];
            const Vec3 centre = Vec3(xf * Vec4(c.centre, 1));
            const float radius = c.radius * scale + g.wave * 2;
            return frustum.visible(centre, radius) && inSweep(sweep, centre, radius);
        },
        [&](std::size_t i) { return fullRange(s.chunks[i]); }, stats.drawCalls, stats.triangles);
}

// One group's instances of the sweep, water with its own program.
void Renderer::Impl::drawGroup(DrawGroup& g, const Frustum& frustum, Sweep sweep, RenderStats& stats) {
    const bool split = g.split && g.count == 1;  // then square by square, each in its sweep
    if (!split && sweep != Sweep::All) {
        if (g.inShadowBox < 0) {
            g.inShadowBox = 0;
            for (std::size_t i = g.first; i < g.first + g.count && !g.inShadowBox; ++i) {
                Mat4 xf;
                std::copy(instances[i].m, instances[i].m + 16, &xf[0][0]);
                g.inShadowBox = inSweep(Sweep::Shadowed, Vec3(xf * Vec4(g.mesh->boundsCentre, 1)),
                                        g.mesh->boundsRadius * maxScale(xf) + g.wave * 2);
            }
        }
        if (bool(g.inShadowBox) != (sweep == Sweep::Shadowed)) return;
    }
    const MeshProgram& program = g.wave > 0 ? (sweep == Sweep::Sunlit ? waterSunlit : water)
                                            : (sweep == Sweep::Sunlit ? meshSunlit : mesh);
    glUseProgram(program.id);
    if (g.wave > 0) {
        glUniform1f(program.wave, g.wave);
        glDisable(GL_CULL_FACE);
    }
    bindTexture(g.texture);
    if (split) {
        drawSplit(g, frustum, sweep, stats);
    } else {
        glBindVertexArray(gl::meshVao(*g.mesh));
        bindInstances(g.first);
        const auto count = static_cast<GLsizei>(g.count);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(g.mesh->indices.size()), GL_UNSIGNED_INT,
                                nullptr, count);
        ++stats.drawCalls;
        stats.triangles += static_cast<long>(g.mesh->triangleCount()) * count;
    }
    if (g.wave > 0) glEnable(GL_CULL_FACE);
}

// The groups in drawing order: the opaque static batches and instances, the water, the ground (after
// them, so that what stands on it or sinks below the water hides it before it is shaded), the sky, and
// what is see-through. Opaque draws each go in two sweeps: what may lie in the shadow map's box with the
// programs that look it up, then the rest with the ones that light everything.
void Renderer::Impl::drawGroups(const FrameView& f, const Frustum& frustum, RenderStats& stats) {
    const auto sweeps = [&](auto&& draw) {
        for (Sweep sweep : {Sweep::Shadowed, Sweep::Sunlit}) {
            glUseProgram(sweep == Sweep::Sunlit ? meshSunlit.id : mesh.id);
            draw(sweep);
        }
    };
    sweeps([&](Sweep sweep) {
        drawStatics(false, f, frustum, sweep, stats);
        for (DrawGroup& g : groups)
            if (g.pass() == 1 && !g.split) drawGroup(g, frustum, sweep, stats);
    });
    sweeps([&](Sweep sweep) {
        for (DrawGroup& g : groups)
            if (g.pass() == 0) drawGroup(g, frustum, sweep, stats);
    });
    sweeps([&](Sweep sweep) {
        for (DrawGroup& g : groups)
            if (g.pass() == 1 && g.split) drawGroup(g, frustum, sweep, stats);
    });
    beginBlending(f, frustum, stats);
    for (DrawGroup& g : groups)
        if (g.pass() == 2) drawGroup(g, frustum, Sweep::All, stats);
    for (const DrawGroup& g : groups) stats.instances += static_cast<int>(g.count);
}

// Particles: camera-facing quads, covering ones then glowing ones, without writing depth.
void Renderer::Impl::drawParticles(const Scene& scene, const FrameView& f, const Frustum& frustum,
                                   RenderStats& stats) {
    const Quat camRot = f.camera->transform().rotation();
    const Vec3 right = camRot * math::kRight, up = camRot * math::kUp;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(particleProgram);
    glUniformMatrix4fv(pViewProj, 1, GL_FALSE, &f.vp[0][0]);
    glUniform3fv(pCamPos, 1, &f.camPos[0]);
    glUniform3fv(pFogColour, 1, &f.env.fogColour[0]);
    glUniform2fv(pFog, 1, &f.fog[0]);
    glBindVertexArray(particleVao);
    for (int pass = 0; pass < 2; ++pass) {
        const bool additive = pass == 1;
        particleVerts.clear();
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
                    particleVerts.push_back({q[k].x, q[k].y, q[k].z, cx[k], cy[k], col});
                ++stats.particles;
            }
        }
        if (particleVerts.empty()) continue;
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(pAdditive, additive ? 1.0f : 0.0f);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVerts.size() * sizeof(ParticleVertex)),
                     particleVerts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVerts.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<long>(particleVerts.size() / 3);
    }
}

}  // namespace engine

#include "engine/render/ShadowMap.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLResources.h"

namespace engine {

namespace {

// Positions and the per-instance model matrix, at the mesh shader's attribute locations.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// Depth only: no colour is written, which lets the software renderer skip shading the map's pixels.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// How far towards the sun casters are looked for, and how far past the focus.
constexpr float kDepthRange = 400.0f;

}  // namespace

ShadowMap::~ShadowMap() = default;

bool ShadowMap::init() {
    if (ready_) return true;
    program_ = gl::buildProgram("shadow depth", kDepthVs, kDepthFs);
    if (!program_) return false;
    lightVpLoc_ = glGetUniformLocation(program_, "uLightViewProj");
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        Log::warning("the shadow map's frame buffer is incomplete; drawing without shadows");
        release();
        return false;
    }
    ready_ = true;
    return true;
}

void ShadowMap::release() {
    // The program goes with the renderer's others (gl::releaseAll).
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    fbo_ = depth_ = program_ = 0;
    ready_ = false;
}

void ShadowMap::begin(const Vec3& focus, const Vec3& sunDirection) {
    Vec3 dir = glm::length(sunDirection) > 1e-4f ? glm::normalize(sunDirection) : Vec3(0, -1, 0);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The light's turn only, so the focus can be snapped to whole texels in its frame.
    const Mat4 turn = glm::lookAt(Vec3(0), dir, up);
    Vec3 f = Vec3(turn * Vec4(focus, 1));
    const float texel = 2 * kRadius / float(kSize);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    const float ahead = -f.z;
    const Mat4 proj = glm::ortho(f.x - kRadius, f.x + kRadius, f.y - kRadius, f.y + kRadius,
                                 ahead - kDepthRange, ahead + kDepthRange * 0.25f);
    lightViewProj_ = proj * turn;

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kSize, kSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Thin parts (blades, wings) cast from both sides; the offset keeps lit faces out of their own shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(lightVpLoc_, 1, GL_FALSE, &lightViewProj_[0][0]);
}

void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

}  // namespace engine

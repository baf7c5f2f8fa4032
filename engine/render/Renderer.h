#pragma once
// The GL renderer: the 3D pass of a scene (sky, static batches, instanced meshes, water, particles) and
// the GUI pass's 2D drawing. Needs a current OpenGL 3.3 core context (engine::Window makes one); nothing
// here runs in headless runs.
//
// Meshes are drawn instanced: every enabled MeshRenderer with the same mesh and material texture is one
// draw call. Static renderers are merged per texture into large vertex buffers (one per area of the map)
// when the set of static renderers changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Scene;
class Camera;
class GLDraw2D;
struct Environment;

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
    int instances = 0;
    int staticBatches = 0;
    int particles = 0;
    int draw2DCalls = 0;  // 2D batches flushed
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and buffers in the current context; false (errors in the log) when it cannot.
    bool init();
    void shutdown();
    bool ready() const { return ready_; }

    // Sets the drawable size in pixels (the viewport of both passes).
    void setViewport(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // With an offscreen target, both passes draw into a frame buffer of the viewport's size, which
    // endFrame() copies to the window and readPixels() reads (so the last frame can be saved after the
    // swap). Without one they draw to the window's back buffer.
    void setOffscreenTarget(bool on);
    // Binds the target and the viewport; call before render().
    void beginFrame();
    // Copies the target to the window (nothing without a target); call before swapping.
    void endFrame();

    // Render scale (0.25..1): the 3D pass draws into a frame buffer of that fraction of the viewport and
    // is scaled up (filtered) to it; the GUI pass always draws at the full size.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    // The size the 3D pass draws at.
    int sceneWidth() const;
    int sceneHeight() const;

    // The 3D pass of `scene` through its main camera (sky only when there is no camera).
    void render(Scene& scene);
    // The same through a given camera.
    void render(Scene& scene, const Camera* camera);

    // The 2D pass: install the GL Draw2D, draw, flush. end() restores the Draw2D that was current.
    void beginGui();
    void endGui();
    GLDraw2D& draw2D();

    // Statistics of the frame drawn last (reset by render()).
    const RenderStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

    // The pixels drawn so far this frame, RGBA rows from the top.
    std::vector<std::uint8_t> readPixels() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ready_ = false;
    int width_ = 1, height_ = 1;
    float renderScale_ = 1.0f;
    RenderStats stats_;
};

}  // namespace engine

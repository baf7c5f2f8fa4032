#pragma once
// The sun's shadow: one depth map over a square of the ground around a point that follows the view (the
// ground ahead of the camera). The square moves in whole texels of the map, so shadows stay
// still while it follows; the mesh shader samples the map with four filtered compared depths (each
// blending the 2 x 2 texels around it) for soft edges and fades the shadow out towards the square's border.
#include "engine/math/Math.h"

namespace engine {

class ShadowMap {
  public:
    static constexpr int kSize = 1024;        // texels on a side
    static constexpr float kRadius = 120.0f;  // half the side of the shadowed square, in metres

    ~ShadowMap();
    // Makes the depth map, its frame buffer and the depth shader (a GL context is current); false when
    // the driver cannot, and then nothing is drawn with shadows.
    bool init();
    void release();
    bool ready() const { return ready_; }

    // Starts the depth pass around `focus` for sunlight travelling along `sunDirection`: binds the map,
    // clears it and makes the depth shader current. Draw the shadow casters, then call end().
    void begin(const Vec3& focus, const Vec3& sunDirection);
    // Binds the frame buffer and viewport that were current at begin() again.
    void end();
    // World to the map's clip space, of the last begin().
    const Mat4& lightViewProj() const { return lightViewProj_; }
    unsigned depthTexture() const { return depth_; }

  private:
    bool ready_ = false;
    unsigned fbo_ = 0, depth_ = 0, program_ = 0;
    int lightVpLoc_ = -1;
    int previousFbo_ = 0, previousViewport_[4] = {0, 0, 0, 0};
    Mat4 lightViewProj_{1};
};

}  // namespace engine

#pragma once
// What a mesh is drawn with: a colour (multiplying the vertex colours) and a main texture.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Material {
    Vec4 colour{1};
    std::shared_ptr<Texture> mainTexture;  // null: plain white
    // Height of the animated waves of a water surface; 0 for everything else.
    float waveHeight = 0;
};

}  // namespace engine

#pragma once
// An animated sea surface at its object's height: a grid of `size` x `size` centred on the object whose
// waves move in the vertex shader. When it wakes it adds its MeshRenderer and a thin BoxCollider just
// under the surface (a trigger unless `isTrigger` is false), and tags the object "water" when it has no
// tag. `colour` with alpha 0 takes the sky theme's water colour. Over the scene's Terrain the surface
// reads the depth of the water under it from a shore texture: turquoise shallows and surf on the beaches.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class Mesh;
class Terrain;
class Texture;
struct HeightMap;

class Water : public Component {
    ENGINE_COMPONENT(Water)
  public:
    float size = 4000;
    int cells = 96;
    float waveHeight = 0.6f;
    Vec4 colour{0, 0, 0, 0};
    bool isTrigger = true;

    void awake() override;
    void start() override;

  private:
    void readShore(Terrain& ground);
    std::shared_ptr<Mesh> mesh_;
};

// The shallows over a height map whose sea level is `waterLevel` (in the map's heights): texel (i, j)
// lies over the map's point (i, j) / `texelsPerCell`. Red is the depth of water, 0 on land up to 255 at
// `kShoreDepth` or deeper; green is the distance to dry land, 0 on land up to 255 at `kShoreWidth` or
// further; blue and alpha are two smooth noises that break the surf up along the shore. The border is
// open sea, so a clamped look-up past the map reads deep water far from land. The pixels are painted on
// first use.
inline constexpr float kShoreDepth = 8.0f;
inline constexpr float kShoreWidth = 48.0f;
std::shared_ptr<Texture> makeShoreTexture(const HeightMap& map, float waterLevel, std::uint32_t seed,
                                          int texelsPerCell = 2);

}  // namespace engine

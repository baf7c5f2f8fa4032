#pragma once
// The ground of a map, generated from a height map per theme (see HeightMap.h), deterministic from
// `seed`. The grid's corner sample is at the object's origin and it spans `size` along +x and +z, so a
// terrain centred on the world origin sits at (-size/2, 0, -size/2). When it wakes it builds its mesh
// (a MeshRenderer on the same object), a matching HeightFieldCollider, tags the object "Terrain" when it
// has no tag, and places `props` decorations of the theme (trees, rocks, buildings) as static children.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/HeightMap.h"

namespace engine {

class Mesh;

class Terrain : public Component {
    ENGINE_COMPONENT(Terrain)
  public:
    std::string theme = "sea";
    float size = 2000;
    int resolution = 129;  // samples per side
    int seed = 1;
    float heightScale = 1;
    int props = 0;

    void awake() override;

    const HeightMap& heightMap() const { return map_; }
    // Ground height under a world point (sea floor where it is under water).
    float heightAt(const Vec3& world) const;
    // Builds the map now (awake does this once).
    void build();
    std::shared_ptr<Mesh> mesh() const { return mesh_; }

  private:
    void placeProps();
    HeightMap map_;
    std::shared_ptr<Mesh> mesh_;
    bool built_ = false;
};

// The renderable mesh of a height map, coloured for `theme`.
std::shared_ptr<Mesh> buildTerrainMesh(const HeightMap& map, const std::string& theme, std::uint32_t seed);

}  // namespace engine

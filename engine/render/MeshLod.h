#pragma once
// Coarser stand-ins for a model's mesh, drawn for far instances and into the shadow map: the vertices are
// merged cube by cube of a grid (every vertex in a cube moves to the cube's average position), and the
// triangles that no longer span three cubes go. Hard edges and colours stay (a cube keeps a vertex for
// each main direction of the normals in it and each clearly different colour; alike ones are averaged).
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float error = 0;  // how far its surface may stray from the source's, in the mesh's units
};

// `source` with its vertices merged on a grid of cubes `cell` on a side, anchored at its bounds' lower
// corner. Bounds are the source's own (so culling is the same at every level); empty stays empty.
Mesh clusterVertices(const Mesh& source, float cell);

// The levels worth drawing for `source`, finest first: each has clearly fewer triangles than the one
// before it. None for an empty mesh or one too simple to gain from it.
std::vector<MeshLod> buildLods(const Mesh& source);

// The coarsest of `lods` whose error is at most `allowed`, as an index (-1: the source itself).
int pickLod(const std::vector<MeshLod>& lods, float allowed);

}  // namespace engine

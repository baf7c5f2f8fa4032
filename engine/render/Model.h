#pragma once
// Models in content/models: <name>.glb (or .gltf), made in a modelling tool (see GltfModel.h), or
// <name>.json, the older format of composite models described by hand: coloured primitive parts with
// transforms, and named child parts that move on their own ("MainRotor", "LeftArm"...). A model file:
//
//   { "parts": [ { "shape": "box", "position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 3],
//                  "colour": [0.3, 0.4, 0.2] } ],
//     "children": [ { "name": "MainRotor", "position": [0, 2, 0], "spin": { "axis": [0, 1, 0],
//                     "speed": 900 }, "parts": [...], "children": [...] } ] }
//
// or, for a wreck, { "wreckOf": "truck" }: the same shape charred and bent, with every part fixed.
// Rotations are Euler degrees in the game's convention.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshLod.h"

namespace engine {

struct ModelNode {
    std::string name;
    Vec3 position{0}, rotation{0}, scale{1};
    std::shared_ptr<Mesh> mesh;  // the node's own parts, merged (may be empty)
    std::vector<MeshLod> lods;   // coarser versions of `mesh`, made as the library loads the model
    Vec3 spinAxis{0, 1, 0};
    float spinSpeed = 0;  // degrees per second; 0: the part does not spin by itself
    std::vector<ModelNode> children;

    // The node at a '/'-separated path of child names ("" is this node); null when absent.
    const ModelNode* find(const std::string& path) const;
    int partCount() const;
};

class ModelLibrary {
  public:
    static ModelLibrary& instance();
    // Folder holding the model files (default: the source tree's content/models).
    void setDirectory(std::string dir);
    const std::string& directory() const { return dir_; }

    // The model of that name, loaded on first use; null (and an error in the log) when it cannot be read.
    // "name#Child/Grandchild" names a child part of a model.
    std::shared_ptr<const ModelNode> find(const std::string& name);
    bool exists(const std::string& name) const;
    // Every model file's name in the folder, sorted.
    std::vector<std::string> names() const;
    // Builds a model from JSON text (errors name `source`); null on error.
    static std::shared_ptr<ModelNode> parse(const std::string& text, const std::string& source,
                                            ModelLibrary* lib = nullptr);
    void clear() { cache_.clear(); }

  private:
    ModelLibrary();
    // The model's file name in the folder ("truck.glb"), or "" when there is none.
    std::string fileOf(const std::string& name) const;
    std::string dir_;
    std::map<std::string, std::shared_ptr<ModelNode>> cache_;
};

// A copy of `model` as a wreck: colours charred, parts bent and dropped a little (deterministic), moving
// parts merged in and stopped.
std::shared_ptr<ModelNode> makeWreck(const ModelNode& model);

}  // namespace engine

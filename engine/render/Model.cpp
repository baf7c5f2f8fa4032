/*
 * Loads models by name into trees of nodes, caches them, and can turn one into a single burnt
 * mesh. A lookup cuts the name at '#', reads the model file into a tree, prepares its meshes, and
 * follows the rest of the name down to a child. A wreck file makes parsing call the lookup again
 * for its base model, so the cache entry must exist before parsing begins. Failed loads are cached
 * as null and stay so until the cache is cleared.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/GltfModel.h"

namespace engine {

using nlohmann::json;

// Takes one segment per call: "A/B" picks child A, then asks it for "B". The first child with a
// matching name decides, so a later sibling of the same name is not tried. The result points into
// the tree and lives only as long as it does.
const ModelNode* ModelNode::find(const std::string& path) const {
    if (path.empty()) return this;
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const ModelNode& c : children)
        if (c.name == head) return slash == std::string::npos ? &c : c.find(path.substr(slash + 1));
    return nullptr;
}

// Counts nodes that have geometry, not the parts listed in the file: three boxes in one node are
// merged and count as 1.
int ModelNode::partCount() const {
    int n = mesh && !mesh->vertices.empty() ? 1 : 0;
    for (const ModelNode& c : children) n += c.partCount();
    return n;
}

ModelLibrary& ModelLibrary::instance() {
    static ModelLibrary lib;
    return lib;
}

ModelLibrary::ModelLibrary() {
#ifdef ROTOR_SOURCE_CONTENT_DIR
    dir_ = std::string(ROTOR_SOURCE_CONTENT_DIR) + "/models";
#else
    dir_ = "content/models";
#endif
}

void ModelLibrary::setDirectory(std::string dir) {
    // Cache keys hold no folder, so entries from the old one must go. Models that callers still
    // hold stay alive through their shared pointers.
    dir_ = std::move(dir);
    cache_.clear();
}

namespace {

// Applied to a point, the scale comes first, then the rotation, then the translation.
Mat4 composeTRS(const Vec3& p, const Vec3& eulerDeg, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1), p) * glm::mat4_cast(math::euler(eulerDeg)), s);
}

// False means that `out` kept its default. Only a malformed value also clears `ok`; an absent key
// is no error.
bool readVec(const json& j, const char* key, Vec3& out, const std::string& where, bool& ok) {
    if (!j.contains(key)) return false;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        Log::error(where + "." + key + ": expected an array of 3 numbers");
        ok = false;
        return false;
    }
    out = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

// Carries on after most errors so that one load logs as many as it can. A false result still
// travels up through every parent, so one bad part rejects the whole model.
bool readNode(const json& j, ModelNode& node, const std::string& where) {
    if (!j.is_object()) {
        Log::error(where + ": expected an object");
        return false;
    }
    bool ok = true;
    if (j.contains("name")) node.name = j["name"].is_string() ? j["name"].get<std::string>() : "";
    readVec(j, "position", node.position, where, ok);
    readVec(j, "rotation", node.rotation, where, ok);
    readVec(j, "scale", node.scale, where, ok);
    if (j.contains("spin")) {
        const json& s = j["spin"];
        readVec(s, "axis", node.spinAxis, where + ".spin", ok);
        if (s.contains("speed") && s["speed"].is_number()) node.spinSpeed = s["speed"].get<float>();
    }
    // Made even when there are no parts, so a node that only groups children has an empty mesh
    // rather than a null one.
    node.mesh = std::make_shared<Mesh>();
    if (j.contains("parts")) {
        if (!j["parts"].is_array()) {
            Log::error(where + ".parts: expected an array");
            return false;
        }
        int i = 0;
        for (const json& p : j["parts"]) {
            const std::string pw = where + ".parts[" + std::to_string(i++) + "]";
            if (!p.is_object() || !p.contains("shape") || !p["shape"].is_string()) {
                Log::error(pw + ": a part needs a \"shape\"");
                ok = false;
                continue;
            }
            const std::string shape = p["shape"].get<std::string>();
            auto prim = primitiveMesh(shape);
            if (!prim) {
                Log::error(pw + ": unknown shape \"" + shape + "\"");
                ok = false;
                continue;
            }
            Vec3 pos(0), rot(0), scale(1), col(1);
            readVec(p, "position", pos, pw, ok);
            readVec(p, "rotation", rot, pw, ok);
            readVec(p, "scale", scale, pw, ok);
            readVec(p, "colour", col, pw, ok);
            // Bakes the part's transform and colour into the vertices. The node's own transform is
            // left out, so the node can still be moved as a whole.
            node.mesh->append(*prim, composeTRS(pos, rot, scale), Vec4(col, 1));
        }
    }
    node.mesh->computeBounds();
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            Log::error(where + ".children: expected an array");
            return false;
        }
        int i = 0;
        for (const json& c : j["children"]) {
            ModelNode child;
            const std::string cw = where + ".children[" + std::to_string(i++) + "]";
            if (!readNode(c, child, cw)) {
                ok = false;
                continue;
            }
            // Paths reach children by name, so a nameless one could not be addressed. The root may
            // go without: the library names it after its file.
            if (child.name.empty()) {
                Log::error(cw + ": a child part needs a \"name\"");
                ok = false;
                continue;
            }
            node.children.push_back(std::move(child));
        }
    }
    return ok;
}

// Small deterministic hash for the wreck's jitter.
float jitter(std::uint32_t k) {
    k ^= k >> 16;
    k *= 0x7feb352dU;
    k ^= k >> 15;
    k *= 0x846ca68bU;
    k ^= k >> 16;
    // The low 16 bits map 0 to -1 and 65535 to 1. Zero passes through the mixing unchanged, so k =
    // 0 gives -1.
    return float(k & 0xffff) / 65535.0f * 2.0f - 1.0f;
}

// A smooth value in -1..1 over space, from the hash at the corners of 1.5-unit cells.
float patchNoise(const Vec3& p, std::uint32_t seed) {
    const Vec3 q = p / 1.5f;
    const Vec3 c = glm::floor(q);
    const Vec3 f = q - c;
    // These weights have zero slope at the cell borders, which hides the grid: f = 0.25 gives
    // 0.0625 * 2.5 = 0.156.
    const Vec3 w = f * f * (3.0f - 2.0f * f);
    auto at = [&](int dx, int dy, int dz) {
        // Cells far out (a model may hold any finite coordinates) wrap round rather than overflow.
        const auto k = [](float v) {
            // Casting a float outside the integer's range is undefined, hence the wrap first. The
            // signed step lets negative cells through: -1 becomes 0xffffffff.
            return std::uint32_t(std::int32_t(std::isfinite(v) ? std::fmod(v, 1048576.0f) : 0.0f));
        };
        return jitter(seed ^ (k(c.x + float(dx)) * 73856093u) ^ (k(c.y + float(dy)) * 19349663u) ^
                      (k(c.z + float(dz)) * 83492791u));
    };
    // Blends along x, then y, then z. Each step is a weighted average, so the result stays in
    // -1..1.
    const float x00 = glm::mix(at(0, 0, 0), at(1, 0, 0), w.x), x10 = glm::mix(at(0, 1, 0), at(1, 1, 0), w.x);
    const float x01 = glm::mix(at(0, 0, 1), at(1, 0, 1), w.x), x11 = glm::mix(at(0, 1, 1), at(1, 1, 1), w.x);
    return glm::mix(glm::mix(x00, x10, w.y), glm::mix(x01, x11, w.y), w.z);
}

// Burnt: soot over most of it, with patches of rusted and ash-grey metal and a little of the paint left
// low down; dented: every surface pushed in and out a little, the same way for shared corners.
void charMesh(Mesh& m, std::uint32_t seed) {
    const Vec4 soot(0.07f, 0.065f, 0.06f, 1), rust(0.3f, 0.15f, 0.07f, 1), ash(0.3f, 0.29f, 0.27f, 1);
    for (Vertex& v : m.vertices) {
        const Vec4 c = unpackColour(v.colour);
        const float patch = patchNoise(v.position, seed);
        // Both blends start from zero at their threshold, so patches have no hard edge: 0.5 gives
        // 0.45 of rust, and -0.6 gives 0.6 of ash.
        Vec4 burnt = patch > 0.35f   ? glm::mix(soot, rust, std::min((patch - 0.35f) * 3.0f, 0.8f))
                     : patch < -0.4f ? glm::mix(soot, ash, std::min((-0.4f - patch) * 3.0f, 0.7f))
                                     : soot;
        // The burnt share runs from 0.68 to 0.92, so some of the old colour always remains.
        // Tripling the position makes this variation finer than the patches.
        burnt = glm::mix(c, burnt, 0.8f + 0.12f * patchNoise(v.position * 3.0f, seed + 5));
        v.colour = packColour(Vec4(Vec3(burnt), c.a));
        // The offset depends on position alone, so vertices that share a corner but differ in
        // normal or colour move together and no gap opens. This comes after the colouring, which
        // samples the undented position.
        v.position += Vec3(0, 0.12f, 0.06f) * patchNoise(v.position * 2.0f, seed + 9) +
                      Vec3(0.06f, 0, 0) * patchNoise(v.position * 2.0f, seed + 13);
    }
}

void mergeInto(Mesh& out, const ModelNode& node, const Mat4& xf, std::uint32_t& seed) {
    // Each moving part is knocked askew as it is fixed in place.
    const Vec3 tilt(jitter(seed) * 12.0f, jitter(seed + 1) * 30.0f, jitter(seed + 2) * 12.0f);
    // The seed is shared across the whole walk and each node uses three values, so adding or
    // reordering children changes the tilt of those visited later.
    seed += 3;
    // Children are composed onto this matrix and so inherit their parent's tilt as well as their
    // own.
    const Mat4 m = xf * composeTRS(node.position, node.rotation + tilt, node.scale);
    if (node.mesh) out.append(*node.mesh, m);
    for (const ModelNode& c : node.children) mergeInto(out, c, m, seed);
}

}  // namespace

std::shared_ptr<ModelNode> makeWreck(const ModelNode& model) {
    auto w = std::make_shared<ModelNode>();
    w->name = model.name.empty() ? "wreck" : model.name + "_wreck";
    w->mesh = std::make_shared<Mesh>();
    // Sag the body: lower the front a little and roll it, then merge the moving parts in.
    const Mat4 body = composeTRS(Vec3(0, -0.1f, 0), Vec3(4, 0, 6), Vec3(1, 0.9f, 1));
    if (model.mesh) w->mesh->append(*model.mesh, body);
    // Fixed seeds make the same model give the same wreck every time.
    std::uint32_t seed = 17;
    for (const ModelNode& c : model.children) mergeInto(*w->mesh, c, body, seed);
    // Charring follows the merge so that patches and dents run on across the body and its former
    // parts. It moves vertices, so the bounds are computed after it.
    charMesh(*w->mesh, 99);
    w->mesh->computeBounds();
    return w;
}

std::shared_ptr<ModelNode> ModelLibrary::parse(const std::string& text, const std::string& source,
                                               ModelLibrary* lib) {
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        Log::error(source + ": " + e.what());
        return nullptr;
    }
    if (j.is_object() && j.contains("wreckOf")) {
        // Without a library there is nowhere to look up the base, so "wreckOf" is then an error.
        if (!j["wreckOf"].is_string() || !lib) {
            Log::error(source + ".wreckOf: expected a model name");
            return nullptr;
        }
        auto base = lib->find(j["wreckOf"].get<std::string>());
        if (!base) return nullptr;
        return makeWreck(*base);
    }
    auto node = std::make_shared<ModelNode>();
    if (!readNode(j, *node, source)) return nullptr;
    return node;
}

namespace {

// Model files by preference: a glTF model first, then the primitive model format.
constexpr const char* kModelExtensions[] = {".glb", ".gltf", ".json"};

// Each part's mesh is named after its model and path ("ship#Turret"), and gets its coarser levels.
void prepareMeshes(ModelNode& node, const std::string& path) {
    if (node.mesh) {
        if (node.mesh->name.empty()) node.mesh->name = path;
        node.lods = buildLods(*node.mesh);
    }
    // The first level is joined with '#' and deeper ones with '/', as in "ship#Turret/Barrel", the
    // same form that the library's lookup accepts.
    for (ModelNode& c : node.children)
        prepareMeshes(c, path + (path.find('#') == std::string::npos ? "#" : "/") + c.name);
}

}  // namespace

// Extensions are tried in order, so "truck.glb" wins over "truck.json". The error code keeps a
// missing folder from throwing.
std::string ModelLibrary::fileOf(const std::string& name) const {
    std::error_code ec;
    for (const char* ext : kModelExtensions)
        if (std::filesystem::is_regular_file(dir_ + "/" + name + ext, ec)) return name + ext;
    return "";
}

bool ModelLibrary::exists(const std::string& name) const {
    // Only the model before '#' is checked, not whether it has the child part.
    const std::string base = name.substr(0, name.find('#'));
    return cache_.count(base) > 0 || !fileOf(base).empty();
}

std::shared_ptr<const ModelNode> ModelLibrary::find(const std::string& fullName) {
    const auto hash = fullName.find('#');
    const std::string name = fullName.substr(0, hash);
    std::shared_ptr<ModelNode> model;
    auto it = cache_.find(name);
    if (it != cache_.end()) {
        model = it->second;
    } else {
        // A name containing '/' gets no file, so models are looked for directly in the folder.
        const std::string file = name.find('/') == std::string::npos ? fileOf(name) : "";
        std::ifstream in(dir_ + "/" + file, std::ios::binary);
        if (file.empty() || !in) {
            Log::error("no model named \"" + name + "\" (" + name + ".glb or " + name + ".json)");
            // Remembers the failure, so later lookups neither search the disk nor log it again.
            cache_[name] = nullptr;
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        // Guard against a wreck of itself.
        cache_[name] = nullptr;
        if (file.ends_with(".json")) {
            model = parse(ss.str(), file, this);
        } else {
            std::string error;
            model = loadGltfModel(ss.str(), file, error);
            if (!model) Log::error(error);
        }
        if (model) {
            // The file's name overrides any name given inside it.
            model->name = name;
            prepareMeshes(*model, name);
        }
        cache_[name] = model;
    }
    if (!model) return nullptr;
    if (hash == std::string::npos) return model;
    const ModelNode* sub = model->find(fullName.substr(hash + 1));
    if (!sub) {
        Log::error("model \"" + name + "\" has no part \"" + fullName.substr(hash + 1) + "\"");
        return nullptr;
    }
    // Shares ownership with the whole model.
    return std::shared_ptr<const ModelNode>(model, sub);
}

std::vector<std::string> ModelLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
        for (const char* ext : kModelExtensions)
            if (e.path().extension() == ext) out.push_back(e.path().stem().string());
    // A model with both a .glb and a .json is listed twice, and unique only drops neighbours, so
    // the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine

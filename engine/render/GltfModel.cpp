/*
 * Turns the bytes of a glTF file into a tree of ModelNode parts in game space. loadGltfModel lets
 * tinygltf parse the bytes, then hands the parsed model to a Reader, which walks the node tree
 * from the scene's roots and carries down a transform from each node to the part that receives its
 * mesh. Vertex and index data is read through AccessorView, which checks ranges when it is built.
 * Bad content throws Failure from any depth, and loadGltfModel turns that into the error text and
 * a null result.
 */
#include "engine/render/GltfModel.h"

// The glTF writer, built with the reader, uses file streams even without file access.
#include <fstream>

// The glTF reader is built here, without its file access (a model's buffers are inside it) and without
// image decoding (models are vertex-coloured).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace engine {

namespace {

// Not derived from std::exception, so loadGltfModel needs its own handler for it beside the one
// for library exceptions.
struct Failure {
    std::string message;
};

// Being noreturn lets callers use the checked value straight after the test, with no else branch.
[[noreturn]] void fail(const std::string& message) {
    throw Failure{message};
}

// glTF to game space: x mirrored.
Vec3 toGame(const Vec3& v) {
    return Vec3(-v.x, v.y, v.z);
}

// A mirrored rotation: the axis of a rotation turns as x flips and the sense reverses.
Quat toGame(const Quat& q) {
    // A turn about x stays as it is, while a turn of 90 degrees about y becomes one of -90
    // degrees.
    return Quat(q.w, q.x, -q.y, -q.z);
}

// The sRGB transfer curve: a straight line near black, a power curve above it. Input is clamped to
// 0..1 first, so brighter colours saturate. For example 0.5 gives about 0.735.
float toDisplay(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Alpha is coverage, not light, so it is clamped but does not go through the curve.
Vec4 toDisplay(const Vec4& linear) {
    return Vec4(toDisplay(linear.r), toDisplay(linear.g), toDisplay(linear.b),
                std::clamp(linear.a, 0.0f, 1.0f));
}

// One accessor's elements, checked against its buffer view and buffer before anything is read.
class AccessorView {
  public:
    // Each index taken from the file is checked before it is used to reach the next object:
    // accessor, then buffer view, then buffer. A constructed view therefore has a known element
    // layout.
    AccessorView(const tinygltf::Model& m, int index, const std::string& what) : what_(what) {
        if (index < 0 || std::size_t(index) >= m.accessors.size())
            fail(what + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
        // From here on, messages name the accessor as well as the attribute it was wanted for.
        what_ = what + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) fail(what_ + ": sparse accessors are not read");
        if (a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size())
            fail(what_ + ": no buffer view");
        const tinygltf::BufferView& bv = m.bufferViews[std::size_t(a.bufferView)];
        if (bv.buffer < 0 || std::size_t(bv.buffer) >= m.buffers.size()) fail(what_ + ": no buffer");
        const std::vector<unsigned char>& data = m.buffers[std::size_t(bv.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
        if (components_ <= 0 || componentSize_ <= 0) fail(what_ + ": unknown element type");
        componentType_ = a.componentType;
        normalized_ = a.normalized;
        count_ = a.count;
        // The limit is three times the vertex limit, 3 * 1048576 = 3145728, because an accessor
        // may also hold indices, and these can repeat vertices.
        if (count_ > kGltfMaxVertices * 3)
            fail(what_ + ": " + std::to_string(count_) + " elements is more than a model may hold");
        const std::size_t elem = std::size_t(components_) * std::size_t(componentSize_);
        // A stride of 0 in the file means tightly packed elements, so the element size is used
        // instead.
        stride_ = bv.byteStride ? bv.byteStride : elem;
        if (stride_ < elem) fail(what_ + ": the stride is shorter than an element");
        // Compared by subtraction, after the offset is known to fit, so that offset plus length
        // cannot wrap around.
        if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
            fail(what_ + ": the buffer view runs past the end of its buffer");
        if (count_ > 0) {
            // The last element needs only its own bytes, not a whole stride. Four elements of 12
            // bytes at stride 16 need 16 * 3 + 12 = 60 bytes, not 64.
            const std::size_t need = a.byteOffset + stride_ * (count_ - 1) + elem;
            if (a.byteOffset > bv.byteLength || need > bv.byteLength)
                fail(what_ + ": " + std::to_string(count_) + " elements run past the end of the buffer view");
        }
        // Points into the model's own buffer, so the tinygltf model must stay alive and unchanged
        // while the view is used.
        base_ = data.data() + bv.byteOffset + a.byteOffset;
    }

    std::size_t count() const { return count_; }
    int components() const { return components_; }
    const std::string& what() const { return what_; }
    bool isFloat() const { return componentType_ == TINYGLTF_COMPONENT_TYPE_FLOAT; }
    // The unsigned types only, which are the ones index() can read.
    bool isInteger() const {
        return componentType_ == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
               componentType_ == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
               componentType_ == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }

    // Component c of element i as a float (normalized integers scaled to 0..1 or -1..1).
    float get(std::size_t i, int c) const {
        // Neither i nor c is checked here; callers stay below count() and components().
        const unsigned char* p = base_ + i * stride_ + std::size_t(c) * std::size_t(componentSize_);
        switch (componentType_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than read through a cast pointer, because the file's offsets need
                // not be aligned for the type.
                std::memcpy(&f, p, 4);
                // NaN and infinity become 0, so they cannot spread into positions, normals or
                // bounds.
                return std::isfinite(f) ? f : 0.0f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized_ ? float(*p) / 255.0f : float(*p);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const float v = float(static_cast<signed char>(*p));
                // The signed range has one more negative value than positive: -128 / 127 is about
                // -1.008, so it is held at -1.
                return normalized_ ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized_ ? float(v) / 65535.0f : float(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                return normalized_ ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
            }
            default:
                return 0.0f;
        }
    }

    // Meant for accessors that passed isInteger(): the default branch takes whatever is left to be
    // a 4-byte unsigned int. The caller keeps i below count().
    std::uint32_t index(std::size_t i) const {
        const unsigned char* p = base_ + i * stride_;
        switch (componentType_) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            default: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }

  private:
    std::string what_;
    // Not owned; see the constructor.
    const unsigned char* base_ = nullptr;
    std::size_t count_ = 0, stride_ = 0;
    int components_ = 0, componentSize_ = 0, componentType_ = 0;
    bool normalized_ = false;
};

// Builds the part tree from one parsed model. The state it keeps is the path of nodes being
// visited and a running vertex count, which addMesh holds to the limit for the model as a whole.
class Reader {
  public:
    explicit Reader(const tinygltf::Model& m) : m_(m) {}

    // The root part stands for the model itself and has an identity frame. Meshes of nodes that
    // lie under no moving part end up in it.
    std::shared_ptr<ModelNode> read() {
        auto root = std::make_shared<ModelNode>();
        root->mesh = std::make_shared<Mesh>();
        std::vector<int> roots;
        if (!m_.scenes.empty()) {
            // A file may list scenes without naming a default, which shows as a negative number;
            // the first scene is then used.
            const int s = m_.defaultScene >= 0 ? m_.defaultScene : 0;
            if (std::size_t(s) >= m_.scenes.size()) fail("scene " + std::to_string(s) + " does not exist");
            roots = m_.scenes[std::size_t(s)].nodes;
        } else {
            for (std::size_t i = 0; i < m_.nodes.size(); ++i) roots.push_back(int(i));
        }
        // Sized before the walk, because visit() indexes it by node number.
        visiting_.assign(m_.nodes.size(), false);
        for (int n : roots) visit(n, *root, Mat4(1), 0);
        // Bounds are computed last, since a part's mesh keeps growing until the whole walk is
        // done.
        finish(*root);
        return root;
    }

  private:
    // Roots are at depth 0, so a node at depth 32 is still read and one at 33 is refused. This
    // also bounds the recursion of visit().
    static constexpr int kMaxDepth = 32;

    // Child and root lists hold plain numbers from the file, so each lookup goes through this
    // check.
    const tinygltf::Node& node(int index) const {
        if (index < 0 || std::size_t(index) >= m_.nodes.size())
            fail("node " + std::to_string(index) + " does not exist");
        return m_.nodes[std::size_t(index)];
    }

    static double number(const tinygltf::Value& v, double fallback) {
        return v.IsNumber() ? v.GetNumberAsDouble() : fallback;
    }

    // The mere presence of "spin_speed" is enough, even with a value of 0. "part" must be true or
    // a non-zero number; a string such as "yes" does not count.
    static bool isPart(const tinygltf::Node& n) {
        const tinygltf::Value& x = n.extras;
        if (!x.IsObject()) return false;
        if (x.Has("spin_speed")) return true;
        if (!x.Has("part")) return false;
        const tinygltf::Value& p = x.Get("part");
        return p.IsBool() ? p.Get<bool>() : number(p, 0) != 0;
    }

    // The node's own transform in game space, as position, rotation and scale.
    static void localTRS(const tinygltf::Node& n, Vec3& t, Quat& r, Vec3& s, const std::string& where) {
        t = Vec3(0);
        r = Quat(1, 0, 0, 0);
        s = Vec3(1);
        if (n.matrix.size() == 16) {
            Mat4 m;
            // glTF and glm both store matrices column by column, so the numbers are copied in
            // order.
            for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[std::size_t(i)]);
            t = Vec3(m[3]);
            // The length of each of the first three columns is the scale along that axis. A zero
            // or non-finite length is refused below, because the columns are then divided by it.
            s = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
            if (s.x <= 0 || s.y <= 0 || s.z <= 0 || !std::isfinite(s.x + s.y + s.z))
                fail(where + ": the matrix has no usable scale");
            const glm::mat3 rot(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z);
            // A quaternion cannot hold a reflection, so a mirroring matrix gives its flip to the x
            // scale and has its first column negated. For a diagonal of -2, 1, 1 the lengths are
            // 2, 1, 1 and the determinant is -1, which gives scale -2, 1, 1 and no rotation.
            if (glm::determinant(rot) < 0) s.x = -s.x;
            r = glm::quat_cast(glm::determinant(rot) < 0 ? glm::mat3(-rot[0], rot[1], rot[2]) : rot);
        } else if (!n.matrix.empty()) {
            fail(where + ": a matrix needs 16 numbers");
        } else {
            if (n.translation.size() == 3)
                t = Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
            else if (!n.translation.empty())
                fail(where + ": a translation needs 3 numbers");
            // glTF stores x, y, z, w while the Quat constructor takes w first.
            if (n.rotation.size() == 4)
                r = Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                         float(n.rotation[2]));
            else if (!n.rotation.empty())
                fail(where + ": a rotation needs 4 numbers");
            if (n.scale.size() == 3)
                s = Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
            else if (!n.scale.empty())
                fail(where + ": a scale needs 3 numbers");
        }
        // One NaN or infinity among the terms makes the sum non-finite, so a single test covers
        // all ten values.
        if (!std::isfinite(t.x + t.y + t.z + r.x + r.y + r.z + r.w + s.x + s.y + s.z))
            fail(where + ": the transform is not finite");
        // The file's rotation need not have unit length. One too short to normalise becomes no
        // rotation.
        const float len = glm::length(r);
        r = len > 1e-6f ? r / len : Quat(1, 0, 0, 0);
        // Converted here, once, so that transforms built from these values are in game space
        // already. Scale needs no change: mirroring x on both sides of an axis-aligned scale
        // leaves it the same.
        t = toGame(t);
        r = toGame(r);
    }

    // Adds the node (and below) to `part`, at `toPart` from the node's parent to the part.
    void visit(int index, ModelNode& part, const Mat4& toPart, int depth) {
        const tinygltf::Node& n = node(index);
        const std::string where =
            "node " + std::to_string(index) + (n.name.empty() ? "" : " \"" + n.name + "\"");
        if (depth > kMaxDepth)
            fail(where + ": the node tree is more than " + std::to_string(kMaxDepth) + " deep");
        // Marks only the nodes on the current path, and the mark is cleared on the way out. A node
        // that leads back to itself is refused, which would otherwise recurse until the depth
        // limit.
        if (visiting_[std::size_t(index)]) fail(where + ": the node is its own ancestor");
        visiting_[std::size_t(index)] = true;
        Vec3 t, s;
        Quat r;
        localTRS(n, t, r, s, where);
        // Receives this node's mesh and everything below it: the part above for a plain node, the
        // new child for a moving part.
        ModelNode* target = &part;
        Mat4 xf;
        if (isPart(n)) {
            if (n.name.empty()) fail(where + ": a moving part needs a name");
            ModelNode child;
            child.name = n.name;
            // The part's pivot in the frame of the part above it.
            const Mat4 at = toPart * glm::translate(Mat4(1), t) * glm::mat4_cast(r);
            // The node's own scale is left out of the matrix above and goes into child.scale
            // instead.
            child.position = Vec3(at[3]);
            // The frame above may contain scale from plain nodes, so the axes are brought to unit
            // length before a rotation is taken from them.
            const glm::mat3 turn(math::normalized(Vec3(at[0])), math::normalized(Vec3(at[1])),
                                 math::normalized(Vec3(at[2])));
            child.rotation = math::eulerAngles(glm::quat_cast(turn));
            child.scale = s;
            child.mesh = std::make_shared<Mesh>();
            const tinygltf::Value& x = n.extras;
            if (x.IsObject() && x.Has("spin_speed")) {
                child.spinSpeed = float(number(x.Get("spin_speed"), 0));
                // Without a three-element array the part keeps its default axis. Inside the array,
                // an entry that is not a number falls back to the matching entry of 0, 1, 0.
                const tinygltf::Value& axis = x.Get("spin_axis");
                if (axis.IsArray() && axis.ArrayLen() == 3)
                    child.spinAxis = Vec3(float(number(axis.Get(0), 0)), float(number(axis.Get(1), 1)),
                                          float(number(axis.Get(2), 0)));
                if (!std::isfinite(child.spinSpeed + child.spinAxis.x + child.spinAxis.y + child.spinAxis.z))
                    fail(where + ": the spin is not finite");
            }
            part.children.push_back(std::move(child));
            // The pointer stays valid during the recursion below, because deeper nodes add to this
            // child's own list and not to the one that holds it. Siblings are added only after
            // this call has returned.
            target = &part.children.back();
            // The part's own transform places its object; its meshes sit in the object's frame.
            xf = Mat4(1);
        } else {
            // Scale is applied first, then rotation, then translation, then the way up to the
            // part, as glTF orders them.
            xf = toPart * glm::scale(glm::translate(Mat4(1), t) * glm::mat4_cast(r), s);
        }
        if (n.mesh >= 0) addMesh(n.mesh, *target->mesh, xf);
        for (int c : n.children) visit(c, *target, xf, depth + 1);
        // Cleared so that the node may be reached again by a different path; only a cycle is an
        // error.
        visiting_[std::size_t(index)] = false;
    }

    // Appends every primitive of the mesh to `out`. Each is first built as a separate Mesh, with
    // its own indices starting at 0, then merged through xf.
    void addMesh(int index, Mesh& out, const Mat4& xf) {
        if (index < 0 || std::size_t(index) >= m_.meshes.size())
            fail("mesh " + std::to_string(index) + " does not exist");
        const tinygltf::Mesh& mesh = m_.meshes[std::size_t(index)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = mesh.primitives[p];
            const std::string where = "mesh " + std::to_string(index) + " primitive " + std::to_string(p);
            // tinygltf leaves the mode at -1 when it is not set, and glTF's default is triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
                fail(where + ": only triangle lists are read (mode " + std::to_string(prim.mode) + ")");
            const auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) fail(where + ": no POSITION");
            AccessorView positions(m_, pos->second, where + " POSITION");
            if (!positions.isFloat() || positions.components() != 3)
                fail(positions.what() + ": positions must be 3 floats");
            const std::size_t count = positions.count();
            // Counted per use, so a mesh placed by two nodes counts twice, as its vertices are
            // copied twice. The test comes before the vertices are allocated.
            total_ += count;
            if (total_ > kGltfMaxVertices)
                fail(where + ": more than " + std::to_string(kGltfMaxVertices) + " vertices in the model");

            auto optional = [&](const char* name) -> const int* {
                const auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? nullptr : &it->second;
            };
            std::unique_ptr<AccessorView> normals, colours, uvs;
            if (const int* a = optional("NORMAL")) {
                normals = std::make_unique<AccessorView>(m_, *a, where + " NORMAL");
                if (!normals->isFloat() || normals->components() != 3)
                    fail(normals->what() + ": normals must be 3 floats");
            }
            if (const int* a = optional("COLOR_0")) {
                colours = std::make_unique<AccessorView>(m_, *a, where + " COLOR_0");
                if (colours->components() != 3 && colours->components() != 4)
                    fail(colours->what() + ": colours must have 3 or 4 components");
            }
            if (const int* a = optional("TEXCOORD_0")) {
                uvs = std::make_unique<AccessorView>(m_, *a, where + " TEXCOORD_0");
                if (uvs->components() != 2)
                    fail(uvs->what() + ": texture coordinates must have 2 components");
            }
            // One loop index serves all the attributes below, so their counts must match the
            // positions.
            for (const AccessorView* v : {normals.get(), colours.get(), uvs.get()})
                if (v && v->count() != count)
                    fail(v->what() + ": " + std::to_string(v->count()) + " elements for " +
                         std::to_string(count) + " positions");

            // White leaves the vertex colour unchanged when there is no material or its factor is
            // not usable.
            Vec4 factor(1);
            if (prim.material >= 0) {
                if (std::size_t(prim.material) >= m_.materials.size())
                    fail(where + ": material " + std::to_string(prim.material) + " does not exist");
                const std::vector<double>& f =
                    m_.materials[std::size_t(prim.material)].pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4) factor = Vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
                if (!std::isfinite(factor.r + factor.g + factor.b + factor.a)) factor = Vec4(1);
            }

            Mesh part;
            part.vertices.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                Vertex& v = part.vertices[i];
                v.position = toGame(Vec3(positions.get(i, 0), positions.get(i, 1), positions.get(i, 2)));
                if (normals)
                    v.normal = toGame(Vec3(normals->get(i, 0), normals->get(i, 1), normals->get(i, 2)));
                Vec4 c(1);
                if (colours)
                    c = Vec4(colours->get(i, 0), colours->get(i, 1), colours->get(i, 2),
                             colours->components() == 4 ? colours->get(i, 3) : 1.0f);
                // Vertex colour and factor are multiplied while still linear, and only the product
                // is converted. A channel of 0.5 with a factor of 0.5 gives 0.25, shown as about
                // 0.537.
                v.colour = packColour(toDisplay(c * factor));
                if (uvs) v.uv = Vec2(uvs->get(i, 0), uvs->get(i, 1));
            }
            if (prim.indices >= 0) {
                AccessorView idx(m_, prim.indices, where + " indices");
                if (!idx.isInteger() || idx.components() != 1)
                    fail(idx.what() + ": indices must be unsigned integers");
                if (idx.count() % 3 != 0) fail(idx.what() + ": the index count is not a multiple of 3");
                part.indices.resize(idx.count());
                for (std::size_t i = 0; i < idx.count(); ++i) {
                    // Checked for each index, because flatNormals() uses them to address the
                    // vertices directly.
                    const std::uint32_t k = idx.index(i);
                    if (k >= count)
                        fail(idx.what() + ": index " + std::to_string(k) + " is out of range (" +
                             std::to_string(count) + " vertices)");
                    part.indices[i] = k;
                }
            } else {
                // Without an index accessor the vertices are taken in order, three to a triangle.
                if (count % 3 != 0) fail(where + ": the vertex count is not a multiple of 3");
                part.indices.resize(count);
                for (std::size_t i = 0; i < count; ++i) part.indices[i] = std::uint32_t(i);
            }
            // Mirroring x turned every triangle inside out: wind them the other way.
            for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
                std::swap(part.indices[i + 1], part.indices[i + 2]);
            // Has to follow the winding swap, since the normal's direction comes from the corner
            // order. A triangle at (0,0,0), (1,0,0), (0,1,0) faces +z in glTF; after mirroring and
            // swapping, the cross product is again +z.
            if (!normals) flatNormals(part);
            out.append(part, xf);
        }
    }

    static void flatNormals(Mesh& m) {
        // Without normals each triangle is drawn flat: its corners get their own vertices.
        Mesh flat;
        // One vertex per index: a quad of 4 vertices and 6 indices becomes 6 vertices with indices
        // 0 to 5.
        flat.vertices.reserve(m.indices.size());
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vertex a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                   c = m.vertices[m.indices[i + 2]];
            const Vec3 n = math::normalized(glm::cross(b.position - a.position, c.position - a.position));
            a.normal = b.normal = c.normal = n;
            // Taken before the insert, so it is the index of this triangle's first corner.
            const auto base = std::uint32_t(flat.vertices.size());
            flat.vertices.insert(flat.vertices.end(), {a, b, c});
            flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
        }
        m.vertices = std::move(flat.vertices);
        m.indices = std::move(flat.indices);
    }

    // Goes through the whole tree, children included.
    static void finish(ModelNode& n) {
        if (n.mesh) n.mesh->computeBounds();
        for (ModelNode& c : n.children) finish(c);
    }

    // Held by reference: the model must outlive the Reader.
    const tinygltf::Model& m_;
    std::vector<bool> visiting_;
    // Vertices read so far, over all primitives and parts.
    std::size_t total_ = 0;
};

// Stands in as the image callback. Returning true lets a model that contains images load, with
// their pixels left undecoded.
bool ignoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                 void*) {
    return true;
}

// Trailing newlines and spaces go first, then everything after the first line, which keeps a
// loader report with several messages to one line of error text.
std::string firstLine(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    const auto nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

}  // namespace

std::shared_ptr<ModelNode> loadGltfModel(const std::string& bytes, const std::string& source,
                                         std::string& error) {
    error.clear();
    // The loader takes its size as an unsigned int, so larger input would be cut off by the casts
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max() / 2) {
        error = source + ": the file is too large";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(ignoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Decided by the leading four bytes, not by the file's name. Anything else, empty input
    // included, is parsed as JSON text.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn,
                                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<unsigned int>(bytes.size()), "")
                    : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(),
                                                 static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        // A library exception is reported in the same way as a parse error, rather than leaving
        // this function.
        err = e.what();
        ok = false;
    }
    if (!ok) {
        error = source + ": " + (err.empty() ? std::string("not a glTF model") : firstLine(err));
        return nullptr;
    }
    try {
        // The tree holds copies of the vertex and index data, so the parsed model can go when this
        // returns.
        return Reader(model).read();
    } catch (const Failure& f) {
        error = source + ": " + f.message;
    } catch (const std::exception& e) {
        error = source + ": " + e.what();
    }
    return nullptr;
}

}  // namespace engine

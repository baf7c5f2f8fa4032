// glTF models: a small model built here as a .glb, read back into the game's space, and broken files
// refused with the file's name and the problem.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/GltfModel.h"
#include "engine/render/Model.h"

using namespace engine;
using nlohmann::json;

namespace {

// A square in glTF space (x to the model's left) lit from above, with a part "Rotor" above it that
// spins, and the glTF document describing it; the binary chunk holds positions, normals, colours and
// indices.
struct SmallModel {
    // Kept as an editable tree rather than text: glb() serialises it on each call, so a test can
    // change any field after construction and the change reaches the file.
    json doc;
    std::string bin;

    // The binary data has to be complete before the document gets its "buffers" entry, because
    // that entry records the final size of `bin`.
    SmallModel() {
        const float pos[] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
        // One normal per corner, all straight up (+y), to agree with the winding of the two
        // triangles.
        const float nrm[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        // Linear 0.214 is the display colour 0.5.
        const float col[] = {0.214f, 0.214f, 0.214f, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
        // Both triangles share the diagonal 0-2 and face up in glTF space: for 0, 1, 2 the edges
        // are (0, 0, 1) and (1, 0, 1), whose cross product is (0, 1, 0). Mirroring x alone would
        // turn that into (0, -1, 0), so the loader must also reverse the winding.
        const std::uint16_t idx[] = {0, 1, 2, 0, 2, 3};
        // The order of these calls fixes the byteOffset values in the document: 48 bytes of
        // positions, 48 of normals, 64 of colours and 12 of indices start at 0, 48, 96 and 160.
        // Reordering or resizing an array means changing the buffer views too.
        put(pos, sizeof pos);
        put(nrm, sizeof nrm);
        put(col, sizeof col);
        put(idx, sizeof idx);
        while (bin.size() % 4) bin.push_back('\0');
        // Both nodes use mesh 0, and Rotor's translation is relative to Hull, so its place in the
        // whole glTF scene is (2, 3, 0).
        doc = json::parse(R"({
          "asset": {"version": "2.0"},
          "scene": 0,
          "scenes": [{"nodes": [0]}],
          "nodes": [
            {"name": "Hull", "mesh": 0, "translation": [2, 0, 0], "children": [1]},
            {"name": "Rotor", "mesh": 0, "translation": [0, 3, 0],
             "extras": {"spin_speed": 900, "spin_axis": [0, 1, 0]}}
          ],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
                                      "indices": 3, "mode": 4}]}],
          "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
             "min": [0, 0, 0], "max": [1, 0, 1]},
            {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}
          ],
          "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 48},
            {"buffer": 0, "byteOffset": 48, "byteLength": 48},
            {"buffer": 0, "byteOffset": 96, "byteLength": 64},
            {"buffer": 0, "byteOffset": 160, "byteLength": 12}
          ]
        })");
        // With no "uri" the buffer refers to the binary chunk of the .glb, which is why leaving
        // that chunk out breaks the model.
        doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    }

    // Appends the bytes as they lie in memory, without padding between arrays; glTF data is
    // little-endian, so this relies on a little-endian host.
    void put(const void* p, std::size_t n) { bin.append(static_cast<const char*>(p), n); }

    // The .glb file: header, JSON chunk, binary chunk (left out when `withBin` is false).
    std::string glb(bool withBin = true) const {
        // Chunks must be a multiple of four bytes long. The JSON is padded with spaces, which a
        // parser skips, and the padding has to come before the lengths are taken.
        std::string js = doc.dump();
        while (js.size() % 4) js.push_back(' ');
        std::string out;
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        // The file header is 12 bytes and each chunk has 8 bytes of length and type. With the 172
        // bytes of binary data the total is 12 + 8 + JSON + 8 + 172.
        const std::size_t total = 12 + 8 + js.size() + (withBin ? 8 + bin.size() : 0);
        out += "glTF";
        u32(2);
        u32(std::uint32_t(total));
        u32(std::uint32_t(js.size()));
        out += "JSON";
        out += js;
        if (withBin) {
            u32(std::uint32_t(bin.size()));
            // The length is given because the chunk type ends in a zero byte, which appending a
            // plain C string would drop.
            out += std::string("BIN\0", 4);
            out += bin;
        }
        return out;
    }
};

}  // namespace

TEST(GltfModels, ReadIntoTheGameSpaceWithTheirMovingParts) {
    SmallModel m;
    std::string error;
    auto model = loadGltfModel(m.glb(), "square.glb", error);
    ASSERT_TRUE(model) << error;
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(model->mesh);
    // Only the hull's four corners: Rotor draws the same glTF mesh but must stay a child, not be
    // merged in here.
    ASSERT_EQ(model->mesh->vertices.size(), 4u);
    EXPECT_EQ(model->mesh->triangleCount(), 2u);
    // x is mirrored: the hull at glTF x = 2..3 lies at game x = -3..-2.
    EXPECT_NEAR(model->mesh->boundsMin.x, -3, 1e-5f);
    EXPECT_NEAR(model->mesh->boundsMax.x, -2, 1e-5f);
    // The triangles still face up, the way their normals point.
    const Mesh& hull = *model->mesh;
    // The y of each cross product is checked from positions alone, so a loader that mirrors x
    // without swapping two indices fails here even if its normals are right.
    for (std::size_t i = 0; i < hull.indices.size(); i += 3) {
        const Vec3 a = hull.vertices[hull.indices[i]].position,
                   b = hull.vertices[hull.indices[i + 1]].position,
                   c = hull.vertices[hull.indices[i + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
    }
    EXPECT_GT(hull.vertices[0].normal.y, 0.99f);
    // Linear colours become display colours.
    EXPECT_NEAR(unpackColour(hull.vertices[0].colour).r, 0.5f, 0.01f);

    ASSERT_EQ(model->children.size(), 1u);
    const ModelNode& rotor = model->children[0];
    EXPECT_EQ(rotor.name, "Rotor");
    // Hull's translation plus Rotor's own gives (2, 3, 0), and mirroring x gives (-2, 3, 0). The
    // pivot therefore includes the offset of the hull node.
    EXPECT_NEAR(glm::length(rotor.position - Vec3(-2, 3, 0)), 0, 1e-5f) << "the pivot, in the game's space";
    EXPECT_EQ(rotor.spinSpeed, 900);
    EXPECT_EQ(rotor.spinAxis, Vec3(0, 1, 0));
    ASSERT_TRUE(rotor.mesh);
    // The square's x = 0..1 becomes -1..0. A minimum of -3 would mean the hull's offset had been
    // applied to the vertices as well as to the pivot.
    EXPECT_NEAR(rotor.mesh->boundsMin.x, -1, 1e-5f) << "a part's mesh sits at its own pivot";
}

TEST(GltfModels, TheLibraryPrefersAGltfFileAndFindsItsParts) {
    const auto dir = std::filesystem::temp_directory_path() / "rotor_gltf_library";
    // Leftovers of an interrupted run would add names to the library's list.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the library reads them.
    std::ofstream(dir / "square.glb", std::ios::binary) << SmallModel().glb();
    std::ofstream(dir / "square.json") << R"({"parts": [{"shape": "box"}]})";
    std::ofstream(dir / "square_wreck.json") << R"({"wreckOf": "square"})";
    auto& lib = ModelLibrary::instance();
    // The library is shared by the whole process, so its directory is remembered here and put back
    // at the end.
    const std::string before = lib.directory();
    lib.setDirectory(dir.string());
    Log::clearErrors();
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"square", "square_wreck"}));
    // Only the .glb has a Rotor; square.json is a single box. Finding the part shows which of the
    // two files was read.
    auto rotor = lib.find("square#Rotor");
    ASSERT_TRUE(rotor);
    EXPECT_EQ(rotor->spinSpeed, 900);
    auto wreck = lib.find("square_wreck");
    ASSERT_TRUE(wreck);
    // Two triangles for the hull and two for the rotor, whereas a wreck made from the box in
    // square.json would have twelve.
    EXPECT_EQ(wreck->mesh->triangleCount(), 4u) << "the wreck holds the hull and the rotor";
    EXPECT_TRUE(Log::errors().empty());
    lib.setDirectory(before);
    std::filesystem::remove_all(dir);
}

TEST(GltfModels, BrokenFilesAreRefusedWithTheFileAndTheProblem) {
    // `breakIt` edits the model before it is serialised, and `says` is text the error must
    // contain. Where `says` is only the file name, the wording of the problem is left open.
    struct Case {
        const char* name;
        std::function<void(SmallModel&)> breakIt;
        bool withBin;
        const char* says;
    };
    // The count of 5 needs 5 * 12 = 60 bytes from a view of 48. The buffer itself is long enough
    // for that, so the check has to be made against the view.
    const std::vector<Case> cases = {
        {"not glTF", [](SmallModel& m) { m.doc = json::object(); }, true, "square.glb: "},
        {"missing buffer", [](SmallModel&) {}, false, "square.glb: "},
        {"view of a buffer that is not there", [](SmallModel& m) { m.doc["bufferViews"][0]["buffer"] = 3; },
         true, "square.glb: "},
        {"wrong accessor",
         [](SmallModel& m) { m.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 3; }, true,
         "positions must be 3 floats"},
        {"accessor that does not exist",
         [](SmallModel& m) { m.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 17; }, true,
         "accessor 17 does not exist"},
        {"index out of range",
         [](SmallModel& m) {
             const std::uint16_t bad = 9;
             // The third index, two 16-bit values past offset 160, changes from 2 to 9 while the
             // mesh has vertices 0 to 3. The document stays valid, so only a check of the index
             // values can find it.
             std::memcpy(&m.bin[160 + 4], &bad, 2);
         },
         true, "index 9 is out of range"},
        {"huge count", [](SmallModel& m) { m.doc["accessors"][0]["count"] = 4000000000u; }, true,
         "more than a model may hold"},
        {"count past the view", [](SmallModel& m) { m.doc["accessors"][1]["count"] = 5; }, true,
         "run past the end of the buffer view"},
        {"node its own ancestor", [](SmallModel& m) { m.doc["nodes"][1]["children"] = json::array({0}); },
         true, "square.glb: "},
        {"lines, not triangles", [](SmallModel& m) { m.doc["meshes"][0]["primitives"][0]["mode"] = 1; }, true,
         "only triangle lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so that one case's damage does not carry over to the next.
        SmallModel m;
        c.breakIt(m);
        std::string error;
        EXPECT_FALSE(loadGltfModel(m.glb(c.withBin), "square.glb", error));
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind("square.glb: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(loadGltfModel("", "empty.gltf", error));
    EXPECT_EQ(error.rfind("empty.gltf: ", 0), 0u) << error;
    // Magic and version only, 8 of the 12 header bytes, with the length given because of the
    // zeros. `error` still holds the message about empty.gltf, so the next check also shows that
    // the loader replaces old text.
    EXPECT_FALSE(loadGltfModel(std::string("glTF\2\0\0\0", 8), "cut.glb", error));
    EXPECT_EQ(error.rfind("cut.glb: ", 0), 0u) << error;
}

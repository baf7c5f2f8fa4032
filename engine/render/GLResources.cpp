/*
 * Creates the GL objects behind textures, meshes and shader programs, and records their ids so
 * that releaseAll can delete them. Textures and meshes carry their own ids plus a stamp that joins
 * the context epoch to the content version. textureId and meshVao compare that stamp to choose
 * between reusing an object, refilling it and creating a new one. newContext raises the epoch,
 * which makes ids from an earlier context stale without visiting their owners.
 */
#include "engine/render/GLResources.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderPrelude.h"
#include "engine/render/Texture.h"

namespace engine::gl {

namespace {
std::uint64_t epoch = 0;
// Ids made in the current context; an id deleted early has to leave its list too, or releaseAll
// would delete it a second time.
std::vector<GLuint> textures, buffers, arrays, programs;
GLuint white = 0;
constexpr int kEpochShift = 40;

// The low 40 bits hold the version and the bits above hold the epoch. Epoch 2 with version 5 gives
// 2 * 2^40 + 5, and shifting right by 40 gives back 2. The mask keeps a large version from
// spilling into the epoch.
std::uint64_t stamp(std::uint64_t version) {
    return (epoch << kEpochShift) | (version & ((std::uint64_t(1) << kEpochShift) - 1));
}

GLuint compile(const char* name, GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    const std::string full = withShaderPrelude(src);
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, with one byte held back from GL, so the text is terminated even when no log
        // is written.
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::error(str("shader \"", name, "\" (", kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                       ") does not compile: ", log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

std::uint64_t contextEpoch() {
    return epoch;
}

namespace {
// Fills the gap with the last id instead of shifting the rest, so the order of the list is not
// kept. An id that is not found changes nothing.
void eraseId(std::vector<GLuint>& v, GLuint id) {
    for (auto& x : v)
        if (x == id) {
            x = v.back();
            v.pop_back();
            return;
        }
}
// Called through Mesh::releaseGpu. Ids from another epoch are left alone, because the same numbers
// may now belong to different objects in the current context. The ids are zeroed last, since
// eraseId still needs them, and the zero glVao makes meshVao build new objects.
void releaseMesh(Mesh& m) {
    if ((m.glVersion >> kEpochShift) != epoch || !m.glVao) return;
    glDeleteVertexArrays(1, &m.glVao);
    glDeleteBuffers(1, &m.glVbo);
    glDeleteBuffers(1, &m.glIbo);
    eraseId(arrays, m.glVao);
    eraseId(buffers, m.glVbo);
    eraseId(buffers, m.glIbo);
    m.glVao = m.glVbo = m.glIbo = 0;
}
}  // namespace

// Forgets the recorded ids without deleting them, so anything to be freed must be deleted while
// its own context is still current, as releaseAll does.
void newContext() {
    ++epoch;
    Mesh::releaseGpu = &releaseMesh;
    textures.clear();
    buffers.clear();
    arrays.clear();
    programs.clear();
    white = 0;
}

// Returns 0 after logging when a step fails. Both shaders are compiled before either is checked,
// so errors in both are reported at once. The program stays owned by this module's list, and
// callers just drop their id.
unsigned buildProgram(const char* name, const char* vs, const char* fs) {
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program goes, so both can be marked for deletion here
    // whether or not the link worked.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::error(str("shader program \"", name, "\" does not link: ", log));
        glDeleteProgram(p);
        return 0;
    }
    programs.push_back(p);
    return p;
}

// The id and stamp are a cache inside the texture, hence the write through a const reference. An
// upload leaves the texture bound on the active unit but a cache hit binds nothing, so callers
// must bind the id themselves.
unsigned textureId(const Texture& tc) {
    Texture& t = const_cast<Texture&>(tc);
    const bool stale = (t.glVersion >> kEpochShift) != epoch || t.glId == 0;
    if (!stale && t.glVersion == stamp(t.version())) return t.glId;
    // Changed pixels in the same context skip this and refill the existing id.
    if (stale) {
        GLuint id = 0;
        glGenTextures(1, &id);
        textures.push_back(id);
        t.glId = id;
    }
    glBindTexture(GL_TEXTURE_2D, t.glId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const void* px = t.pixels().empty() ? nullptr : t.pixels().data();
    if (t.format() == PixelFormat::Alpha8) {
        // One channel, read as white with that alpha: spelt out as RGBA, since WebGL 2 has no swizzles.
        std::vector<unsigned char> rgba(t.pixels().size() * 4, 255);
        for (std::size_t i = 0; i < t.pixels().size(); ++i) rgba[i * 4 + 3] = t.pixels()[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.empty() ? nullptr : rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    const GLint filter = t.filterNearest ? GL_NEAREST : GL_LINEAR;
    // Alpha8 textures get no mipmaps, so they must take a plain minifying filter: a mipmap filter
    // without the smaller levels leaves a texture incomplete.
    if (t.mipmaps && t.format() == PixelFormat::Rgba8) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = t.clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.glVersion = stamp(t.version());
    return t.glId;
}

// White leaves a colour unchanged when multiplied, so it stands in where a draw has no texture.
// The filter must be set because GL's default minifying filter expects mipmaps.
unsigned whiteTexture() {
    if (white) return white;
    glGenTextures(1, &white);
    textures.push_back(white);
    const unsigned char px[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white;
}

// Follows the same stamp rule as textureId. An upload ends with no vertex array bound, and a hit
// touches no GL state, so the caller binds the result.
unsigned meshVao(Mesh& m) {
    const bool stale = (m.glVersion >> kEpochShift) != epoch || m.glVao == 0;
    if (!stale && m.glVersion == stamp(m.version())) return m.glVao;
    if (stale) {
        glGenVertexArrays(1, &m.glVao);
        glGenBuffers(1, &m.glVbo);
        glGenBuffers(1, &m.glIbo);
        arrays.push_back(m.glVao);
        buffers.push_back(m.glVbo);
        buffers.push_back(m.glIbo);
    }
    glBindVertexArray(m.glVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.glVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                 m.vertices.empty() ? nullptr : m.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while the array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.glIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.empty() ? nullptr : m.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 4 to 8 advance once per instance; only their divisor is set here, not a pointer
    // or an enable.
    for (GLuint a = 4; a <= 8; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
    m.glVersion = stamp(m.version());
    return m.glVao;
}

// Needs the context that made the objects to be current. The white texture is in the list and goes
// with the others, and the new epoch makes textures and meshes drop their old ids on next use.
void releaseAll() {
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    if (!arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
    for (GLuint p : programs) glDeleteProgram(p);
    newContext();
    // Has to follow newContext, which installs the hook.
    Mesh::releaseGpu = nullptr;
}

}  // namespace engine::gl

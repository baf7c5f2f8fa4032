/*
 * Turns a picture's name into a shared texture. A library lookup comes first; on a miss the PNG is
 * read whole, measured from its header, decoded to RGBA and added to the library, where later
 * calls find it. Failures are not remembered, so the next call tries the disk again.
 */
#include "engine/render/ImageFiles.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string& directory() {
#ifdef ROTOR_SOURCE_CONTENT_DIR
    static std::string dir = std::string(ROTOR_SOURCE_CONTENT_DIR) + "/images";
#else
    static std::string dir = "content/images";
#endif
    return dir;
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

void setImageDirectory(std::string dir) {
    directory() = std::move(dir);
}

std::shared_ptr<Texture> imageTexture(const std::string& name) {
    auto& lib = TextureLibrary::instance();
    if (auto t = lib.find(name)) return t;
    // The lookup comes before this check, so a texture already in the library is found even under
    // a name with other characters.
    if (!plainName(name)) return nullptr;
    const std::string file = name + ".png";
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(directory()) / file;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    if (bytes.empty() || bytes.size() > (64u << 20) ||
        !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) {
        Log::warning(file + ": not a PNG picture");
        return nullptr;
    }
    // The size comes from the header alone, so an oversized picture is refused before memory for
    // its pixels is taken; at 2048 x 2048 that is 16 MiB.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        Log::warning(file + ": " + std::to_string(w) + " x " + std::to_string(h) +
                     " is larger than a picture may be");
        return nullptr;
    }
    // The 4 asks for RGBA whatever the file holds; channels still reports the file's own count.
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!px) {
        Log::warning(file + ": " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    auto t = std::make_shared<Texture>(name, w, h, std::move(rgba));
    lib.add(t);
    return t;
}

}  // namespace engine

/*
 * Checks an RGBA picture's buffer against its dimensions, then hands it to stb_image_write as a
 * PNG, logging the path when either step fails.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The product is taken in size_t so large dimensions do not overflow int. A 2 x 2 picture
    // needs 16 bytes; surplus bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::error("no picture to save in \"" + path + "\"");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::error("cannot write the picture \"" + path + "\"");
        return false;
    }
    return true;
}

}  // namespace engine

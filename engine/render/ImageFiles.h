#pragma once
// Pictures kept as PNG files in the content's images folder (the level select's pictures of the maps):
// read on first use into a texture of the file's name. Names are plain ("map_sea": letters, digits and
// '_'), so that no name reaches outside the folder.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// The folder the pictures are read from (default: the source tree's content/images).
void setImageDirectory(std::string dir);
// Most pixels on a side a picture may have; a larger one is refused.
inline constexpr int kMaxImageSide = 2048;
// The picture <name>.png as a texture (kept in the TextureLibrary), or null when there is no such file
// or it cannot be read (then a warning names the file).
std::shared_ptr<Texture> imageTexture(const std::string& name);

}  // namespace engine

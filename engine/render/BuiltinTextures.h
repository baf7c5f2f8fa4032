#pragma once
// Textures the renderer makes in code: "white", "burnt" (charred, for wrecks), "camo", "checker".
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// The texture of that name from the TextureLibrary, making a built-in one on first use; null (and an
// error in the log) when there is none.
std::shared_ptr<Texture> findTexture(const std::string& name);

}  // namespace engine

#pragma once
// The engine's own textures, drawn in code into the TextureLibrary when their pixels are first read:
//   "white", "circle", "ring", "crosshair", "lockon", "lockon_locked", "healthbar_bg", "healthbar_fill",
//   "hit_overlay", "pause", "button_round", the icons "icon_gun", "icon_rocket", "icon_missile",
//   "icon_pause", "icon_play", "icon_back", "icon_lock", "icon_sound_on", "icon_sound_off",
//   "icon_music_on", "icon_music_off", "icon_forward", "icon_backward", "icon_star", and the menus'
//   framed plates (PlateTextures.h: "button", "panel" and their kin).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

// Adds every texture above that the library does not hold yet (textures already there are kept).
void makeDefaultTextures();
const std::vector<std::string>& defaultTextureNames();
// The library's texture of that name; one of the engine's own above is drawn on first use, and any other
// is looked for among the content's pictures (ImageFiles.h). Null when there is no such texture.
std::shared_ptr<Texture> guiTexture(const std::string& name);

}  // namespace engine

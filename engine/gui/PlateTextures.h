#pragma once
// The menus' framed textures, one look for every screen: bevelled steel plates with a dark outer edge, a
// lit rim, a top-lit gradient face and a soft drop shadow, each drawn nine-slice (Texture::sliceUv) so
// the corners stay round and sharp at any size.
//   "button", "button_hover", "button_pressed"            a plain button in its three looks
//   "button_primary", "button_primary_hover", "button_primary_pressed"   the screen's main action, amber
//   "button_selected", "button_selected_hover"   a chosen tab: the plain face with an amber rim
//   "button_shade"      the button's outline filled white, tinted to dim a locked button
//   "panel"             the glass plate behind a screen, with an engraved line and rivets in its corners
//   "card_frame"        a steel bezel laid over a picture (its window is clear), "card_shade" its outline
//   "field", "field_fill"   a recessed well for a setting's value, and the amber level bar in it
//   "focus"             a glowing ring drawn around what the keyboard or pad is on
//   "vignette"          a veil for the whole screen, dark at its edges, so menus read over a live scene
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

const std::vector<std::string>& plateTextureNames();
// The texture of that name at its size and slices, painted when its pixels are first read; null for a
// name not above.
std::shared_ptr<Texture> makePlateTexture(const std::string& name);

}  // namespace engine

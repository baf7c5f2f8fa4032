#pragma once
// The menus' type scale, in reference pixels: every menu text is set in one of these sizes (DejaVu Sans,
// bold for titles and button labels), so the screens read as one family.
namespace engine::type_scale {

constexpr int kLogo = 56;    // the game's name on the main menu
constexpr int kTitle = 40;   // a screen's or dialog's title, bold
constexpr int kButton = 24;  // a button's label, bold
constexpr int kBody = 22;    // orders, settings, results
constexpr int kSmall = 18;   // column heads, hints, the key names on small buttons

constexpr bool onScale(int size) {
    return size == kLogo || size == kTitle || size == kButton || size == kBody || size == kSmall;
}

}  // namespace engine::type_scale

#include "engine/gui/PlateTextures.h"

#include <algorithm>

#include "engine/gui/Canvas.h"

namespace engine {

namespace {

using namespace paint;

Sdf shifted(Sdf s, Vec2 by) {
    return [=](Vec2 p) { return s(p - by); };
}

Vec4 mix(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}

// A face shaded from `top` to `bottom` down the middle band (design y from `y0` to `y1`); the corner
// bands keep the end colours, so the gradient stays even however far the middle is stretched.
auto gradient(Vec4 top, Vec4 bottom, float y0, float y1) {
    return [=](Vec2 p) { return mix(top, bottom, math::clamp01((p.y - y0) / (y1 - y0))); };
}

const Vec4 kEdge(0.02f, 0.03f, 0.04f, 0.95f);  // the dark line around every plate

struct ButtonLook {
    Vec4 top, bottom, rim;
    float rimWidth = 1.0f;
    bool pressed = false;
};

const ButtonLook kSteel{{0.34f, 0.40f, 0.44f, 1}, {0.15f, 0.19f, 0.22f, 1}, {0.62f, 0.70f, 0.75f, 1}};
const ButtonLook kSteelHover{{0.42f, 0.49f, 0.54f, 1}, {0.21f, 0.26f, 0.30f, 1}, {0.86f, 0.93f, 0.97f, 1}};
const ButtonLook kSteelPressed{
    {0.11f, 0.14f, 0.16f, 1}, {0.22f, 0.26f, 0.29f, 1}, {0.50f, 0.57f, 0.62f, 1}, 1.0f, true};
const ButtonLook kAmber{{0.93f, 0.66f, 0.20f, 1}, {0.62f, 0.38f, 0.07f, 1}, {1.0f, 0.88f, 0.56f, 1}};
const ButtonLook kAmberHover{{1.0f, 0.76f, 0.30f, 1}, {0.74f, 0.47f, 0.11f, 1}, {1.0f, 0.95f, 0.75f, 1}};
const ButtonLook kAmberPressed{
    {0.50f, 0.31f, 0.05f, 1}, {0.74f, 0.50f, 0.14f, 1}, {0.92f, 0.76f, 0.42f, 1}, 1.0f, true};
const ButtonLook kSelected{{0.36f, 0.42f, 0.46f, 1}, {0.17f, 0.21f, 0.24f, 1}, {1.0f, 0.78f, 0.28f, 1}, 2.0f};
const ButtonLook kSelectedHover{
    {0.43f, 0.50f, 0.55f, 1}, {0.22f, 0.27f, 0.31f, 1}, {1.0f, 0.88f, 0.45f, 1}, 2.0f};

// Buttons: 48 design units square, two pixels a unit, the outer 16 units on each side drawn 16 reference
// pixels wide. The body leaves room below it for the shadow.
constexpr float kButtonDesign = 48, kButtonK = 2, kButtonSlice = 16;
Sdf buttonBody() {
    return roundBox({24, 23}, {22.5f, 21.5f}, 7);
}

void paintButton(Canvas& c, const ButtonLook& look) {
    const Sdf body = buttonBody();
    const float drop = look.pressed ? 0.4f : 1.6f;
    c.fillWith(
        shifted(body, {0, drop}), [](Vec2) { return Vec4(0, 0, 0, 0.5f); }, 1.4f);
    c.fill(body, kEdge);
    const Sdf rim = roundBox({24, 23}, {21.7f, 20.7f}, 6.2f);
    c.fill(rim, look.rim);
    const float in = 0.8f + look.rimWidth;
    const Sdf face = roundBox({24, 23}, {22.5f - in, 21.5f - in}, 7 - in);
    c.fillWith(face, gradient(look.top, look.bottom, 16, 32), 0);
    // The bevel: a lit crescent along the top edge and a shaded one along the bottom (the other way
    // round when pressed in), and a faint sheen over the upper part.
    const Vec4 light(1, 1, 1, 0.3f), dark(0, 0, 0, 0.3f);
    c.fill(subtract(face, shifted(face, {0, 1.2f})), look.pressed ? dark : light);
    c.fill(subtract(face, shifted(face, {0, -1.2f})), look.pressed ? Vec4(1, 1, 1, 0.12f) : dark);
    if (!look.pressed) c.fill(intersect(face, halfPlaneAbove(20)), Vec4(1, 1, 1, 0.06f));
}

// The panel: 64 design units square at four pixels a unit, the outer 16 units drawn 40 reference pixels
// wide (as the old flat panel, so layouts that lean on its border keep it).
constexpr float kPanelDesign = 64, kPanelK = 4, kPanelSlice = 40;

void paintPanel(Canvas& c) {
    const Sdf body = roundBox({32, 31.6f}, {31, 30.6f}, 6);
    c.fillWith(
        shifted(body, {0, 0.9f}), [](Vec2) { return Vec4(0, 0, 0, 0.45f); }, 0.9f);
    c.fill(body, Vec4(0.01f, 0.02f, 0.03f, 0.9f));
    c.fill(roundBox({32, 31.6f}, {30.5f, 30.1f}, 5.5f), Vec4(0.55f, 0.64f, 0.70f, 0.9f));
    const Sdf face = roundBox({32, 31.6f}, {30.1f, 29.7f}, 5.1f);
    c.fillWith(face, gradient({0.2f, 0.24f, 0.28f, 0.9f}, {0.07f, 0.09f, 0.11f, 0.93f}, 16, 48), 0);
    c.fill(subtract(face, shifted(face, {0, 0.6f})), Vec4(1, 1, 1, 0.22f));
    // An engraved line inside the rim: a dark cut with a lit lower lip.
    const Sdf groove = roundBox({32, 31.6f}, {27.2f, 26.8f}, 3);
    c.fill(outline(shifted(groove, {0, 0.3f}), 0.3f), Vec4(1, 1, 1, 0.07f));
    c.fill(outline(groove, 0.3f), Vec4(0, 0, 0, 0.4f));
    // A rivet in each corner.
    for (const Vec2 at : {Vec2(5.2f, 5.2f), Vec2(58.8f, 5.2f), Vec2(5.2f, 58), Vec2(58.8f, 58)}) {
        c.fill(circle(at + Vec2(0.2f, 0.3f), 1.3f), Vec4(0, 0, 0, 0.5f));
        c.fillWith(circle(at, 1.1f),
                   gradient({0.78f, 0.83f, 0.86f, 1}, {0.3f, 0.34f, 0.37f, 1}, at.y - 1.0f, at.y + 1.0f), 0);
        c.fill(circle(at - Vec2(0.35f, 0.4f), 0.35f), Vec4(1, 1, 1, 0.6f));
    }
}

// The bezel around a picture: 48 units at two pixels a unit like the buttons; its window starts 4.5
// units in, so a picture drawn 3.5 reference pixels in sits under the bezel's inner edge.
Sdf cardOuter() {
    return roundBox({24, 23.5f}, {23, 22.5f}, 6);
}
Sdf cardWindow() {
    return roundBox({24, 23.5f}, {18.5f, 18}, 2.5f);
}

void paintCardFrame(Canvas& c) {
    const Sdf outer = cardOuter(), window = cardWindow();
    // A dark strip along the bottom of the picture, so the caption reads over bright maps.
    c.fillWith(
        intersect(window, [](Vec2 p) { return 26 - p.y; }),
        [](Vec2 p) { return Vec4(0, 0, 0, 0.5f * math::clamp01((p.y - 26) / 18)); }, 0);
    c.fillWith(
        subtract(shifted(outer, {0, 1.2f}), window), [](Vec2) { return Vec4(0, 0, 0, 0.45f); }, 1.0f);
    c.fill(subtract(outer, window), kEdge);
    const Sdf face = roundBox({24, 23.5f}, {22.2f, 21.7f}, 5.2f);
    const Sdf lip = roundBox({24, 23.5f}, {19.3f, 18.8f}, 3.3f);
    c.fillWith(subtract(face, lip), gradient(kSteelHover.top, kSteel.bottom, 16, 32), 0);
    c.fill(subtract(face, shifted(face, {0, 1.0f})), Vec4(1, 1, 1, 0.3f));
    c.fill(subtract(lip, window), kSteel.rim);
}

// A recessed well for a value: dark, shaded under its top edge, lit along its lower lip.
void paintField(Canvas& c) {
    const Sdf well = roundBox({24, 24}, {22.5f, 22.5f}, 5);
    c.fill(shifted(well, {0, 0.8f}), Vec4(1, 1, 1, 0.14f));
    c.fill(well, kEdge);
    const Sdf inner = roundBox({24, 24}, {21.7f, 21.7f}, 4.2f);
    c.fillWith(inner, gradient({0.04f, 0.05f, 0.06f, 0.9f}, {0.09f, 0.11f, 0.13f, 0.9f}, 16, 32), 0);
    c.fill(subtract(inner, shifted(inner, {0, 2.0f})), Vec4(0, 0, 0, 0.45f));
}

// The lit level in a well: amber, brighter along its top.
void paintFieldFill(Canvas& c) {
    c.perPixel(
        [](float, float v) { return mix(Vec4(1.0f, 0.86f, 0.45f, 1), Vec4(0.78f, 0.46f, 0.1f, 1), v); });
}

void paintFocus(Canvas& c) {
    const Sdf ring = outline(roundBox({24, 24}, {21.5f, 21.5f}, 8), 1.6f);
    c.fillWith(
        ring, [](Vec2) { return Vec4(1, 1, 1, 0.5f); }, 1.6f);
    c.fill(ring, Vec4(1));
}

void paintVignette(Canvas& c) {
    c.perPixel([](float u, float v) {
        const float x = u * 2 - 1, y = v * 2 - 1;
        const float e = std::sqrt(x * x * 0.85f + y * y);
        const float t = math::clamp01((e - 0.45f) / 0.9f);
        return Vec4(0.01f, 0.02f, 0.04f, 0.1f + 0.5f * t * t * (3 - 2 * t));
    });
}

struct Plate {
    const char* name;
    float design, k, slicePixels;  // design units square; 0 slice pixels: not sliced
    void (*paint)(Canvas&);
};

const Plate kPlates[] = {
    {"button", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { paintButton(c, kSteel); }},
    {"button_hover", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { paintButton(c, kSteelHover); }},
    {"button_pressed", kButtonDesign, kButtonK, kButtonSlice,
     [](Canvas& c) { paintButton(c, kSteelPressed); }},
    {"button_primary", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { paintButton(c, kAmber); }},
    {"button_primary_hover", kButtonDesign, kButtonK, kButtonSlice,
     [](Canvas& c) { paintButton(c, kAmberHover); }},
    {"button_primary_pressed", kButtonDesign, kButtonK, kButtonSlice,
     [](Canvas& c) { paintButton(c, kAmberPressed); }},
    {"button_selected", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { paintButton(c, kSelected); }},
    {"button_selected_hover", kButtonDesign, kButtonK, kButtonSlice,
     [](Canvas& c) { paintButton(c, kSelectedHover); }},
    {"button_shade", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { c.fill(buttonBody(), Vec4(1)); }},
    {"panel", kPanelDesign, kPanelK, kPanelSlice, paintPanel},
    {"card_frame", kButtonDesign, kButtonK, kButtonSlice, paintCardFrame},
    {"card_shade", kButtonDesign, kButtonK, kButtonSlice, [](Canvas& c) { c.fill(cardOuter(), Vec4(1)); }},
    {"field", kButtonDesign, kButtonK, kButtonSlice, paintField},
    {"field_fill", 8, 1, 0, paintFieldFill},
    {"focus", kButtonDesign, kButtonK, kButtonSlice, paintFocus},
    {"vignette", 64, 1, 0, paintVignette},
};

}  // namespace

const std::vector<std::string>& plateTextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Plate& p : kPlates) v.emplace_back(p.name);
        return v;
    }();
    return names;
}

std::shared_ptr<Texture> makePlateTexture(const std::string& name) {
    const auto* plate =
        std::find_if(std::begin(kPlates), std::end(kPlates), [&](const Plate& p) { return name == p.name; });
    if (plate == std::end(kPlates)) return nullptr;
    const int size = static_cast<int>(plate->design * plate->k);
    auto t = std::make_shared<Texture>(name, size, size, [plate] {
        Canvas c(static_cast<int>(plate->design), static_cast<int>(plate->design), plate->k);
        plate->paint(c);
        return c.bytes();
    });
    if (plate->slicePixels > 0) {
        // The corner bands hold the rounded corners, the rim and the shadow; one design unit is
        // slicePixels / 16 reference pixels.
        t->sliceUv = 16 / plate->design;
        t->slicePixels = plate->slicePixels;
    }
    return t;
}

}  // namespace engine

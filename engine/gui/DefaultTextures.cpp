/*
 * Supplies the GUI's built-in textures by name, drawing them from shapes in code. A request goes
 * to the texture library first, then to make() for a built-in name or to imageTexture() for any
 * other. make() returns plain colours finished, but gives the other pictures drawn here a size and
 * a callback that runs paint() when the pixels are first needed. Built-in textures are put in the
 * library, so later requests share them.
 */
#include "engine/gui/DefaultTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/gui/Canvas.h"
#include "engine/gui/PlateTextures.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using namespace paint;

const Vec4 kRed(1.0f, 0.32f, 0.26f, 1);

// The box ends at x = 21 and the cone starts at 19; the overlap leaves no seam between them.
Sdf speaker() {
    return unite({roundBox({15, 32}, {6, 8}, 1.5f), polygon({{19, 24}, {33, 12}, {33, 52}, {19, 40}})});
}
Sdf note() {
    return unite({circle({20, 48}, 6.5f), circle({44, 42}, 6.5f), segment({25.5f, 48}, {25.5f, 17}, 3.5f),
                  segment({49.5f, 42}, {49.5f, 11}, 3.5f), polygon({{24, 13}, {51, 7}, {51, 15}, {24, 21}})});
}
// Two strokes from each corner of a centred square. With inset 6 and arm 14 the corners lie at 6
// and 58, and the top left strokes end at x = 20 and y = 20.
Sdf brackets(float inset, float arm, float t) {
    const float a = inset, b = 64 - inset;
    return unite({segment({a, a}, {a + arm, a}, t), segment({a, a}, {a, a + arm}, t),
                  segment({b, a}, {b - arm, a}, t), segment({b, a}, {b, a + arm}, t),
                  segment({a, b}, {a + arm, b}, t), segment({a, b}, {a, b - arm}, t),
                  segment({b, b}, {b - arm, b}, t), segment({b, b}, {b, b - arm}, t)});
}
Sdf pauseBars() {
    return unite({roundBox({24, 32}, {5.5f, 16}, 2), roundBox({40, 32}, {5.5f, 16}, 2)});
}
void roundButton(Canvas& c) {
    c.fill(circle({32, 32}, 30), Vec4(0.08f, 0.13f, 0.2f, 0.85f));
    c.fill(ring({32, 32}, 29, 2.5f), Vec4(0.6f, 0.8f, 1.0f, 1));
}

// A new picture needs both a branch here and its name in defaultTextureNames(). Without the name,
// guiTexture() looks for an image instead; without the branch, the texture gets no pixels.
std::shared_ptr<Texture> paint(const std::string& name) {
    constexpr float k = 2;  // 64 design units -> 128 pixels
    if (name == "white") return Texture::solid(name, Vec4(1), 4, 4);
    if (name == "healthbar_bg") return Texture::solid(name, Vec4(0.08f, 0.08f, 0.08f, 0.85f), 32, 4);
    if (name == "healthbar_fill") return Texture::solid(name, Vec4(0.92f, 0.2f, 0.14f, 1), 32, 4);
    if (name == "hit_overlay") {
        Canvas c(128, 128, 1);
        c.perPixel([](float u, float v) {
            const float x = u * 2 - 1, y = v * 2 - 1;
            // Distance from the centre: 0 there, about 1 at the middle of a side and 1.41 in a
            // corner. The red is clear up to 0.55, has alpha of about 0.5 at 1, and reaches its
            // full 0.85 from 1.35 on.
            const float e = std::sqrt(x * x + y * y);
            const float t = math::clamp01((e - 0.55f) / 0.8f);
            return Vec4(0.85f, 0.04f, 0.02f, t * t * (3 - 2 * t) * 0.85f);
        });
        return c.texture(name);
    }
    Canvas c(64, 64, k);
    if (name == "circle") {
        c.fill(circle({32, 32}, 31), Vec4(1));
    } else if (name == "ring") {
        c.fill(ring({32, 32}, 29, 4), Vec4(1));
    } else if (name == "button_round") {
        roundButton(c);
    } else if (name == "crosshair") {
        const Vec4 green(0.45f, 1.0f, 0.55f, 1);
        c.icon(unite({ring({32, 32}, 14, 2.5f), segment({32, 3}, {32, 14}, 2.5f),
                      segment({32, 50}, {32, 61}, 2.5f), segment({3, 32}, {14, 32}, 2.5f),
                      segment({50, 32}, {61, 32}, 2.5f), circle({32, 32}, 2)}),
               green);
    } else if (name == "lockon") {
        c.icon(brackets(6, 14, 3), Vec4(1.0f, 0.85f, 0.2f, 1));
    } else if (name == "lockon_locked") {
        // The sum of the two offsets grows by up to 1.414 per unit moved, so 0.7071 scales it back
        // to a real distance. Canvas skips whole tiles on that assumption, and the outline's width
        // depends on it too.
        const Sdf diamond = [](Vec2 p) { return (std::abs(p.x - 32) + std::abs(p.y - 32) - 13) * 0.7071f; };
        c.icon(unite({brackets(12, 12, 3.5f), outline(diamond, 2.5f), circle({32, 32}, 2.5f)}), kRed);
    } else if (name == "pause") {
        roundButton(c);
        c.icon(pauseBars());
    } else if (name == "icon_pause") {
        c.icon(pauseBars());
    } else if (name == "icon_play") {
        c.icon(polygon({{22, 13}, {51, 32}, {22, 51}}));
    } else if (name == "icon_back") {
        c.icon(unite({polygon({{10, 32}, {30, 14}, {30, 50}}), roundBox({40, 32}, {14, 6}, 1.5f)}));
    } else if (name == "icon_forward") {
        c.icon(unite({polygon({{12, 32}, {32, 9}, {52, 32}}), roundBox({32, 42}, {7, 13}, 1.5f)}));
    } else if (name == "icon_backward") {
        c.icon(unite({polygon({{12, 32}, {52, 32}, {32, 55}}), roundBox({32, 22}, {7, 13}, 1.5f)}));
    } else if (name == "icon_gun") {
        std::vector<Sdf> parts;
        // Three rounds 14 units apart and 9 wide, which leaves gaps of 5, or 1.8 between their
        // dark rims.
        for (float x : {18.0f, 32.0f, 46.0f}) {
            parts.push_back(roundBox({x, 42}, {4.5f, 12}, 1));
            parts.push_back(polygon({{x - 4.5f, 30}, {x + 4.5f, 30}, {x + 2, 19}, {x, 16}, {x - 2, 19}}));
        }
        c.icon(unite(parts));
    } else if (name == "icon_rocket") {
        // The flame goes first, so that the body's dark rim falls over its top edge.
        c.fill(polygon({{28, 51}, {36, 51}, {32, 62}}), Vec4(1.0f, 0.6f, 0.15f, 1));
        c.icon(unite({roundBox({32, 35}, {6, 16}, 2.5f),
                      polygon({{26, 20}, {38, 20}, {35, 12}, {32, 5}, {29, 12}}),
                      polygon({{26, 38}, {26, 51}, {17, 54}, {18, 46}}),
                      polygon({{38, 38}, {38, 51}, {47, 54}, {46, 46}})}));
    } else if (name == "icon_missile") {
        c.icon(unite({roundBox({32, 33}, {4, 21}, 1.5f),
                      polygon({{28, 13}, {36, 13}, {34, 7}, {32, 3}, {30, 7}}),
                      polygon({{28, 43}, {28, 54}, {18, 57}, {19, 50}}),
                      polygon({{36, 43}, {36, 54}, {46, 57}, {45, 50}}),
                      polygon({{28, 21}, {28, 28}, {22, 29}}), polygon({{36, 21}, {36, 28}, {42, 29}})}));
    } else if (name == "icon_star") {
        // Five spikes on a pentagon, point up.
        std::vector<Vec2> outer, inner;
        // Angles start at -90 degrees because y grows downwards, which puts the first spike at the
        // top. Each inner corner lies 36 degrees after its spike, halfway to the next.
        for (int i = 0; i < 5; ++i) {
            const float a = glm::radians(-90.0f + 72.0f * i), b = a + glm::radians(36.0f);
            outer.emplace_back(32 + 30 * std::cos(a), 34 + 30 * std::sin(a));
            inner.emplace_back(32 + 12.5f * std::cos(b), 34 + 12.5f * std::sin(b));
        }
        std::vector<Sdf> parts = {polygon(inner)};
        // polygon() takes convex shapes only, so the star is a pentagon plus five triangles. Spike
        // i stands between inner corners i - 1 and i; adding 4 modulo 5 gives corner 4 for spike
        // 0.
        for (int i = 0; i < 5; ++i) parts.push_back(polygon({inner[(i + 4) % 5], outer[i], inner[i]}));
        c.icon(unite(parts));
    } else if (name == "icon_lock") {
        // The shackle is a ring cut off below y = 30, while the body starts at 29, so the two
        // join.
        c.icon(unite(
            {intersect(ring({32, 25}, 11, 4.5f), halfPlaneAbove(30)), roundBox({32, 42}, {17, 13}, 3)}));
        c.fill(unite({circle({32, 39}, 3.5f), roundBox({32, 45}, {1.6f, 5}, 1)}),
               Vec4(0.1f, 0.12f, 0.16f, 1));
    } else if (name == "icon_sound_on") {
        // Both waves are rings around one centre, cut to the parts right of x = 38 and x = 41.
        c.icon(unite({speaker(), intersect(ring({33, 32}, 10, 3.5f), halfPlaneRightOf(38)),
                      intersect(ring({33, 32}, 19, 3.5f), halfPlaneRightOf(41))}));
    } else if (name == "icon_sound_off") {
        c.icon(speaker());
        // A second icon() call gives the cross its own colour, and its rim sets it off from the
        // speaker.
        c.icon(unite({segment({41, 24}, {56, 40}, 4), segment({41, 40}, {56, 24}, 4)}), kRed);
    } else if (name == "icon_music_on") {
        c.icon(note());
    } else if (name == "icon_music_off") {
        c.icon(note());
        c.icon(segment({9, 55}, {55, 9}, 4.5f), kRed);
    } else {
        return nullptr;
    }
    return c.texture(name);
}

// The textures above at their sizes, painted when their pixels are first read (the plain ones at once).
std::shared_ptr<Texture> make(const std::string& name) {
    // These are 4 x 4 or 32 x 4 pixels, so they must not reach the 128 x 128 texture below.
    if (name == "white" || name == "healthbar_bg" || name == "healthbar_fill") return paint(name);
    if (auto plate = makePlateTexture(name)) return plate;
    // The size must match what paint() draws: 64 units at 2 pixels each, or 128 at 1 for
    // hit_overlay. The name is captured by copy because the callback can run after the caller's
    // string is gone.
    return std::make_shared<Texture>(name, 128, 128, [name] {
        auto painted = paint(name);
        return painted ? std::move(painted->pixels()) : std::vector<std::uint8_t>();
    });
}

}  // namespace

const std::vector<std::string>& defaultTextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {
            "white",         "circle",         "ring",           "crosshair",     "lockon",
            "lockon_locked", "healthbar_bg",   "healthbar_fill", "hit_overlay",   "pause",
            "button_round",  "icon_gun",       "icon_rocket",    "icon_missile",  "icon_pause",
            "icon_play",     "icon_back",      "icon_lock",      "icon_sound_on", "icon_sound_off",
            "icon_music_on", "icon_music_off", "icon_forward",   "icon_backward", "icon_star"};
        const auto& plates = plateTextureNames();
        v.insert(v.end(), plates.begin(), plates.end());
        return v;
    }();
    return names;
}

std::shared_ptr<Texture> guiTexture(const std::string& name) {
    auto& lib = TextureLibrary::instance();
    // A texture already in the library under a built-in name wins over the drawn one.
    if (auto t = lib.find(name)) return t;
    const auto& names = defaultTextureNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) return imageTexture(name);
    auto t = make(name);
    if (t) lib.add(t);
    return t;
}

void makeDefaultTextures() {
    auto& lib = TextureLibrary::instance();
    // Names already in the library are left alone, so a second call adds nothing for them.
    for (const std::string& name : defaultTextureNames())
        if (!lib.has(name))
            if (auto t = make(name)) lib.add(std::move(t));
}

}  // namespace engine

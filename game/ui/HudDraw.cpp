/*
 * Draws the HUD's outlined text, lines and arcs into the current Draw2D, and tells callers whether
 * the battle view is up. An arc is a chain of short calls to line, and line is one stretched and
 * turned white texture, with a darker, larger one beneath when outlined. battleInView keeps its
 * last crosshair lookup in statics shared by all callers.
 */
#include "game/ui/HudDraw.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "game/weapons/Crosshair.h"

namespace game::hud {

namespace {

const engine::Vec4 kEdge{0, 0, 0, 0.75f};

}  // namespace

void outlinedText(const engine::Rect& r, std::string_view text, int pixelSize, engine::TextAnchor anchor,
                  const engine::Vec4& colour, bool bold) {
    engine::Draw2D& d = engine::Draw2D::current();
    // The edge takes on the text's alpha, so a fading note does not leave a dark ghost of itself
    // behind.
    const engine::Vec4 edge(kEdge.r, kEdge.g, kEdge.b, kEdge.a * colour.a);
    // The outline grows with the text but is at least one pixel: size 12 gives 1, size 32 gives 2.
    const float o = std::max(1.0f, static_cast<float>(pixelSize) / 16.0f);
    // The four edges, then the text over them, from one layout of it.
    const engine::Gui::TextCopy copies[] = {{{r.x - o, r.y + 0, r.w, r.h}, edge},
                                            {{r.x + o, r.y + 0, r.w, r.h}, edge},
                                            {{r.x + 0, r.y - o, r.w, r.h}, edge},
                                            {{r.x + 0, r.y + o, r.w, r.h}, edge},
                                            {r, colour}};
    engine::Gui::drawTextCopies(d, text, copies, std::size(copies), pixelSize, anchor, bold);
}

void line(const engine::Vec2& a, const engine::Vec2& b, float thickness, const engine::Vec4& colour,
          bool outline) {
    // Looked up at the first call and kept for the rest of the run.
    static const auto white = engine::guiTexture("white");
    if (!white) return;
    const engine::Vec2 d = b - a;
    const float len = glm::length(d);
    // Two equal points have no direction to turn the rectangle to, so nothing is drawn.
    if (len <= 0) return;
    const engine::Vec2 c = (a + b) * 0.5f;
    // The rectangle lies along x before it is turned (clockwise, GUI y down).
    const float angle = std::atan2(d.y, d.x) * engine::math::kRad2Deg;
    engine::Draw2D& draw = engine::Draw2D::current();
    if (outline) {
        // Two pixels more in width and length leave a one-pixel border on every side.
        const float t = thickness + 2;
        draw.image(*white, {c.x - (len + 2) / 2, c.y - t / 2, len + 2, t},
                   engine::Vec4(kEdge.r, kEdge.g, kEdge.b, kEdge.a * colour.a), {0, 0, 1, 1}, angle);
    }
    draw.image(*white, {c.x - len / 2, c.y - thickness / 2, len, thickness}, colour, {0, 0, 1, 1}, angle);
}

void arc(const engine::Vec2& centre, float radius, float fromDegrees, float toDegrees, float thickness,
         const engine::Vec4& colour, int segments) {
    auto at = [&](float deg) {
        const float a = deg * engine::math::kDeg2Rad;
        // GUI y grows downward, hence the minus: 0 degrees lands above the centre and 90 to its
        // right.
        return centre + engine::Vec2(std::sin(a), -std::cos(a)) * radius;
    };
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // Fading toward both ends, so the arc has no hard tips.
        const float mid = (t0 + t1) * 0.5f;
        // Runs from near 0 at the tips to near 1 in the middle. With 12 segments the first has mid
        // 1/24 and fade 1/12, so its alpha is about 0.40 of the colour's; the sixth reaches about
        // 0.95.
        const float fade = 1.0f - std::abs(mid * 2 - 1);
        line(at(fromDegrees + (toDegrees - fromDegrees) * t0),
             at(fromDegrees + (toDegrees - fromDegrees) * t1), thickness,
             engine::Vec4(colour.r, colour.g, colour.b, colour.a * (0.35f + 0.65f * fade)), false);
    }
}

bool battleInView(const engine::SceneObject* player) {
    if (engine::Time::timeScale() <= 0 || !player) return false;
    // Asked by several HUD parts every frame: the player's crosshair is looked up again only when the
    // player is another or its components may have changed.
    static engine::Ref<const engine::SceneObject> seen;
    static std::uint64_t seenStamp = 0;
    static engine::Ref<Crosshair> crosshair;
    // A player without a crosshair is searched again on each call, since an empty result never
    // satisfies the last test.
    if (seen.get() != player || seenStamp != player->subtreeStamp() || !crosshair) {
        seen = player;
        seenStamp = player->subtreeStamp();
        crosshair = player->getComponent<Crosshair>();
    }
    // The enabled state is asked afresh and not cached, because panels switch it while the
    // components stay the same.
    return crosshair && crosshair->enabled();
}

}  // namespace game::hud

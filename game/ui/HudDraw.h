#pragma once
// Small drawing helpers of the mission HUD's immediate-GUI parts (target markers, feedback, counters):
// text with a dark outline, so it reads over snow and bright sky as over the dark sea; lines and arcs
// drawn as thin turned rectangles; and whether the battle view is up at all (no panel or dialog over it).
#include <string>
#include <string_view>

#include "engine/gui/Gui.h"
#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {
class SceneObject;
}

namespace game::hud {

// Text in `r`, with a one-pixel dark outline under it (GUI pixels, origin top left).
void outlinedText(const engine::Rect& r, std::string_view text, int pixelSize, engine::TextAnchor anchor,
                  const engine::Vec4& colour, bool bold = false);
// A line from `a` to `b`, `thickness` pixels wide, with a dark edge when `outline` is set.
void line(const engine::Vec2& a, const engine::Vec2& b, float thickness, const engine::Vec4& colour,
          bool outline = true);
// An arc of a circle about `centre`: from `fromDegrees` to `toDegrees` (0 straight up, clockwise), in
// `segments` pieces.
void arc(const engine::Vec2& centre, float radius, float fromDegrees, float toDegrees, float thickness,
         const engine::Vec4& colour, int segments);

// The battle is on screen with nothing over it: the helicopter flies, its crosshair is shown (the pause
// panel, the exit dialog and the outcome screens switch it off) and the game clock runs (the opening
// panel and the first-flight guide stop it).
bool battleInView(const engine::SceneObject* player);

}  // namespace game::hud

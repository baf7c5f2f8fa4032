/*
 * Draws a disc of enemy blips turned with the helicopter's heading, and an arrow at the screen's
 * edge while no living enemy is in view. A single loop per GUI pass over the scene's mission
 * enemies finds the nearest, tests for one on screen and places the blips. The layout is worked
 * out anew from the screen size and HUD scale on each pass, so there is no cached geometry to
 * invalidate. disc() and shown() also serve the target markers, which keep clear of the disc.
 */
#include "game/ui/Radar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/ui/GuiScale.h"
#include "game/ui/Options.h"

namespace game {

ENGINE_DEFINE_COMPONENT(Radar, t) {
    t.field("Target", &Radar::Target);
    t.field("range", &Radar::range);
    t.field("marginRight", &Radar::marginRight);
    t.field("marginTop", &Radar::marginTop);
    t.field("size", &Radar::size);
    t.field("arrowSize", &Radar::arrowSize);
    t.field("arrowInset", &Radar::arrowInset);
}

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

const Vec4 kBackground{0.02f, 0.08f, 0.05f, 0.55f};
const Vec4 kRim{0.6f, 1.0f, 0.7f, 0.8f};
const Vec4 kSelf{1, 1, 1, 0.95f};
const Vec4 kAircraft{1.0f, 0.35f, 0.25f, 1};
const Vec4 kSurface{1.0f, 0.8f, 0.2f, 1};
const Vec4 kArrow{1.0f, 0.45f, 0.3f, 0.9f};

void image(const engine::Texture* tex, const Rect& r, const Vec4& tint, float angle = 0) {
    if (tex) engine::Draw2D::current().image(*tex, r, tint, {0, 0, 1, 1}, angle);
}

void image(const char* name, const Rect& r, const Vec4& tint, float angle = 0) {
    // The shared pointer from guiTexture lives to the end of this statement, which covers the
    // draw.
    image(engine::guiTexture(name).get(), r, tint, angle);
}

Rect around(const Vec2& c, float side) {
    return {c.x - side / 2, c.y - side / 2, side, side};
}

}  // namespace

void Radar::start() {
    if (!Target) Target = scene().find("Player");
}

float Radar::scale() const {
    // Like the rest of the HUD, from the design screen and by the player's HUD scale; the smaller
    // factor keeps the disc round.
    const float sx = static_cast<float>(engine::Screen::width()) / GuiScale::kDesignWidth;
    const float sy = static_cast<float>(engine::Screen::height()) / GuiScale::kDesignHeight;
    // At 1920 x 1080 the factors are 2.4 and 2.25, so 2.25 is taken before the HUD scale.
    return std::min(sx, sy) * GuiScale::hudScale();
}

Rect Radar::disc() const {
    const float k = scale();
    const float side = size * k;
    // Below the on-screen pause and exit buttons, which stretch with the screen's height alone: the
    // part of the top margin they take follows the height, the gap under them the HUD's scale.
    const float sy = static_cast<float>(engine::Screen::height()) / GuiScale::kDesignHeight;
    // The min keeps the gap from going negative when marginTop is set above the buttons' lower
    // edge. With the default 72 the split is 66 and 6: at 1080 pixels high and a HUD scale of 0.5
    // the top is 66 * 2.25 + 6 * 1.125 = 155.25.
    const float buttons = std::min(marginTop, kButtonsBottom);
    return {static_cast<float>(engine::Screen::width()) - (marginRight * k) - side,
            buttons * sy + (marginTop - buttons) * k, side, side};
}

std::optional<Vec2> Radar::blipOffset(const Vec3& offset, float headingDegrees, float range, float radius) {
    const float a = headingDegrees * engine::math::kDeg2Rad;
    return blipOffset(offset, std::cos(a), std::sin(a), range, radius);
}

std::optional<Vec2> Radar::blipOffset(const Vec3& offset, float cosHeading, float sinHeading, float range,
                                      float radius) {
    const float d = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // Distance is measured flat, so height does not count. Testing range here also keeps the
    // division below from meeting zero.
    if (d > range || range <= 0) return std::nullopt;
    // Into the helicopter's frame: ahead is up on the disc (GUI y grows downwards), right is right.
    const float right = offset.x * cosHeading - offset.z * sinHeading;
    // Heading 90 with an enemy at (300, 0, 0) gives right 0 and ahead 300; at range 1500 and
    // radius 100 it lands 20 pixels above the centre.
    const float ahead = offset.x * sinHeading + offset.z * cosHeading;
    return Vec2(right, -ahead) * (radius / range);
}

void Radar::drawArrow(const Vec3& toward) const {
    engine::Camera* cam = engine::Camera::mainOf(scene());
    if (!cam) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    Vec3 sp = cam->worldToScreenPoint(toward);
    // In GUI pixels from the screen's centre; a point behind the camera mirrors through the centre.
    Vec2 d(sp.x - w / 2, (h - sp.y) - h / 2);
    if (sp.z < 0) d = -d;
    // A target at the exact centre has no direction, so the arrow falls back to straight up.
    if (glm::length(d) < 1e-3f) d = Vec2(0, -1);
    const float k = scale();
    const float inset = arrowInset * k;
    // Each factor stretches d to one pair of inset edges, and the smaller one meets its edge
    // first. With half extents 892.5 and 472.5, d = (178.5, 45) gives 5 and 10.5, so the arrow
    // sits at the right edge, 225 below the middle.
    const float sx = (w / 2 - inset) / std::max(std::abs(d.x), 1e-3f);
    const float sy = (h / 2 - inset) / std::max(std::abs(d.y), 1e-3f);
    const Vec2 at = Vec2(w / 2, h / 2) + d * std::min(sx, sy);
    // The arrow picture points up; turn it clockwise onto the direction.
    const float angle = std::atan2(d.x, -d.y) * engine::math::kRad2Deg;
    image("icon_forward", around(at, arrowSize * k), kArrow, angle);
}

bool Radar::shown() const {
    // The switch acts at once.
    return Target && Options::get("hudRadar") != 0;
}

void Radar::onGUI() {
    // Guards the use of Target below too, as shown() is false without one.
    if (!shown()) return;
    const engine::Transform& self = Target->transform();
    const Vec3 pos = self.position();
    const Vec3 fwd = self.forward();
    const float heading = std::atan2(fwd.x, fwd.z) * engine::math::kRad2Deg;

    const Rect r = disc();
    const Vec2 centre = r.center();
    const float radius = r.w / 2;
    // Looked up once for the disc and all its blips.
    const std::shared_ptr<engine::Texture> circle = engine::guiTexture("circle");
    image(circle.get(), r, kBackground);
    image("ring", r, kRim);
    image("icon_forward", around(centre, r.w * 0.16f), kSelf);

    engine::Camera* cam = engine::Camera::mainOf(scene());
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float blip = std::max(4.0f, r.w * 0.075f);
    const float headingRad = heading * engine::math::kDeg2Rad;
    const float cosHeading = std::cos(headingRad), sinHeading = std::sin(headingRad);
    bool anyInView = false;
    const MissionEnemy* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const MissionEnemy& e : MissionEnemies::of(scene())) {
        if (!e.alive()) continue;
        const Vec3 at = e.position();
        const Vec3 offset = at - pos;
        const float d = glm::length(offset);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &e;
        }
        if (cam && !anyInView) {
            const Vec3 sp = cam->worldToScreenPoint(at);
            // The depth test is needed because a point behind the camera can still project inside
            // the screen's bounds.
            anyInView = sp.z > 0 && sp.x >= 0 && sp.x <= w && sp.y >= 0 && sp.y <= h;
        }
        // Pulled in so that a round blip at full range stays within the rim: 0.92 plus half a
        // blip, 0.075, is 0.995 of the radius.
        const auto b = blipOffset(offset, cosHeading, sinHeading, range, radius * 0.92f);
        // Skips the blip only; an enemy beyond range has already counted for the nearest and the
        // view test, so the arrow can point to it.
        if (!b) continue;
        const Rect spot = around(centre + *b, blip);
        if (e.flies())
            image(circle.get(), spot, kAircraft);
        else
            engine::Gui::box(spot, kSurface);
    }
    if (!anyInView && nearest) drawArrow(nearest->position());
}

}  // namespace game

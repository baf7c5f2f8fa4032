/*
 * Fades the helicopter's meshes while its outline on screen covers the aim point or the guided
 * launcher's target. start records the renderers with their colours and looks up the crosshair and
 * pilot. onGUI then projects a box around the helicopter, picks a goal opacity and moves alpha_
 * towards it, calling apply only when the value changed.
 */
#include "game/player/HelicopterFade.h"

#include <algorithm>
#include <optional>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerControl.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

ENGINE_DEFINE_COMPONENT(HelicopterFade, t) {
    t.field("halfExtents", &HelicopterFade::halfExtents);
    t.field("fadedAlpha", &HelicopterFade::fadedAlpha);
    t.field("fadePerSecond", &HelicopterFade::fadePerSecond);
}

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

void HelicopterFade::start() {
    parts_.clear();
    // The colours are recorded before any fading, because apply scales from them each time.
    for (engine::MeshRenderer* r : object().getComponentsInChildren<engine::MeshRenderer>(true))
        parts_.push_back({engine::Ref<engine::MeshRenderer>(r), r->colour});
    crosshair_ = object().getComponent<Crosshair>();
    pilot_ = object().getComponent<PlayerControl>();
}

// Projects the box's eight corners and returns the rectangle around them, with y measured down
// from the top of the screen.
std::optional<Rect> HelicopterFade::outline(const engine::Camera& camera, const Vec3& centre,
                                            const engine::Quat& rotation, const Vec3& halfExtents,
                                            float screenHeight) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 gives +x, -y, +z.
        const Vec3 corner((i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                          (i & 4) ? halfExtents.z : -halfExtents.z);
        const Vec3 sp = camera.worldToScreenPoint(centre + rotation * corner);
        // A corner at or behind the camera has no usable projection, so there is no outline and
        // the helicopter counts as covering nothing.
        if (!(sp.z > 0)) return std::nullopt;
        const Vec2 p(sp.x, screenHeight - sp.y);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void HelicopterFade::onGUI() {
    const engine::Camera* cam = engine::Camera::mainOf(scene());
    const float h = static_cast<float>(engine::Screen::height());
    bool covers = false;
    if (cam) {
        const engine::Transform& t = transform();
        if (const auto r = outline(*cam, t.position(), t.rotation(), halfExtents, h)) {
            if (crosshair_ && crosshair_->enabled()) {
                const Vec2 aim = crosshair_->AimPoint();
                // The aim point's y is flipped to match the outline's.
                covers = r->contains(Vec2(aim.x, h - aim.y));
            }
            const WeaponLauncher* guided = pilot_ ? pilot_->gm_WeaponLauncher.get() : nullptr;
            if (!covers && guided && guided->Target) {
                const Vec3 sp = cam->worldToScreenPoint(guided->Target->transform().position());
                covers = sp.z > 0 && r->contains(Vec2(sp.x, h - sp.y));
            }
        }
    }
    const float goal = covers ? fadedAlpha : 1.0f;
    // Unscaled time keeps the fade moving while game time is slowed or stopped.
    const float step = fadePerSecond * engine::Time::unscaledDeltaTime();
    // The clamp lands exactly on the goal, which lets the comparison below stop further applies.
    // With a goal of 0.5 and steps of 0.2, 1.0 goes to 0.8, 0.6, then 0.5.
    alpha_ = alpha_ < goal ? std::min(goal, alpha_ + step) : std::max(goal, alpha_ - step);
    if (alpha_ != applied_) apply();
}

void HelicopterFade::apply() {
    applied_ = alpha_;
    for (const Part& p : parts_)
        if (engine::MeshRenderer* r = p.renderer.get())
            r->setColour(engine::Vec4(p.colour.r, p.colour.g, p.colour.b, p.colour.a * alpha_));
}

}  // namespace game

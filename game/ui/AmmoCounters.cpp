/*
 * Places three ammunition labels over their touch zones and judges whether the guided launcher's
 * locked target can be caught. start() finds the controller and the helicopter and does a first
 * layout; update() lays out again when a zone rectangle differs from the one last recorded, then
 * recolours the labels and refreshes the reach verdict. onGUI() draws from that stored verdict, so
 * it shows what the latest update() decided. Parallel arrays tie the parts together: index 0 is
 * the gun, 1 the rockets, 2 the guided missiles, and their order must match in every method.
 */
#include "game/ui/AmmoCounters.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIRoot.h"
#include "game/core/GlobalGameState.h"
#include "game/player/PlayerControl.h"
#include "game/ui/HudDraw.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

ENGINE_DEFINE_COMPONENT(AmmoCounters, t) {
    t.field("controller", &AmmoCounters::controller);
    t.field("bulletText", &AmmoCounters::bulletText);
    t.field("missileText", &AmmoCounters::missileText);
    t.field("guideMissileText", &AmmoCounters::guideMissileText);
    t.field("Target", &AmmoCounters::Target);
    t.field("missileSpeed", &AmmoCounters::missileSpeed);
    t.field("missileFlightTime", &AmmoCounters::missileFlightTime);
    t.field("missileCone", &AmmoCounters::missileCone);
}

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

const Vec4 kCount{1, 1, 1, 1};
const Vec4 kEmptyCount{1.0f, 0.3f, 0.25f, 1};
const Vec4 kEmptyShade{0.35f, 0.02f, 0.02f, 0.45f};
const Vec4 kReachShade{0.4f, 0.25f, 0.0f, 0.35f};
const Vec4 kEmptyText{1.0f, 0.45f, 0.4f, 1};
const Vec4 kReachText{1.0f, 0.8f, 0.3f, 1};

// Share of a zone's height the counter takes at its top.
constexpr float kCounterShare = 0.26f;

}  // namespace

// Works in the zone's own pixels, y downwards: a zone 100 high at y = 200 gives a counter from 203
// to 229.
Rect AmmoCounters::counterRect(const Rect& zone) {
    const float h = zone.h * kCounterShare;
    const float inset = zone.h * 0.03f;
    return {zone.x, zone.y + inset, zone.w, h};
}

// Straight-line estimate: the target's sideways motion is ignored, and motion towards the launcher
// raises the closing speed. With speed 150 and flight time 5, a target 600 away standing still
// takes 4 s and is in reach; fleeing at 50 it takes 600 / 100 = 6 s and is not.
bool AmmoCounters::inReach(const Vec3& from, const Vec3& heading, const Vec3& at, const Vec3& velocity,
                           float speed, float flightTime, float cone) {
    const Vec3 d = at - from;
    const float dist = glm::length(d);
    // Must come before the division, which has no direction to give at zero distance.
    if (dist <= 0) return true;
    const Vec3 dir = d / dist;
    // Turned away further than the missile's own cone: it lets go of the target at once.
    if (glm::dot(heading, dir) < cone) return false;
    // Closing speed along the line of sight; a target that runs away as fast never is caught.
    const float closing = speed - glm::dot(velocity, dir);
    if (closing <= 0) return false;
    return dist / closing <= flightTime;
}

// References already set by the scene are kept. Without a PlayerControl on Target, pilot_ stays
// null and update() never reports a lock as out of reach.
void AmmoCounters::start() {
    if (!controller)
        if (engine::SceneObject* o = scene().find("_Touch Controller"))
            controller = o->getComponent<engine::TouchController>();
    if (!Target) Target = scene().find("Player");
    pilot_ = Target ? Target->getComponent<PlayerControl>() : nullptr;
    layout();
}

Rect AmmoCounters::zoneRect(int zone) const {
    const engine::TouchController* c = controller.get();
    if (!c) return {};
    const Rect r = c->zone(zone).screenRect();  // origin bottom left
    // Flips y to a top-left origin: on a screen 720 high, a zone at y = 20 and 100 high starts at
    // 720 - 20 - 100 = 600.
    return {r.x, static_cast<float>(engine::Screen::height()) - r.y - r.h, r.w, r.h};
}

void AmmoCounters::layout() {
    const engine::Ref<engine::UILabel>* labels[] = {&bulletText, &missileText, &guideMissileText};
    const int zones[] = {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE,
                         GlobalGameState::ZONE_GUIDEMISSILE};
    laidOut_.assign(3, Vec4(0));
    for (int i = 0; i < 3; ++i) {
        engine::UILabel* label = labels[i]->get();
        if (!label || !controller) continue;
        const Rect zone = zoneRect(zones[i]);
        // Recorded before the checks below, so a label without a root, or an empty zone, does not
        // by itself make update() lay out again every frame.
        laidOut_[i] = Vec4(zone.x, zone.y, zone.w, zone.h);
        const engine::UIRoot* root = label->root();
        if (!root || zone.w <= 0) continue;
        const Rect r = counterRect(zone);
        const float s = root->scale();
        const Vec2 centre = root->toReference(r.center());
        // Its place relative to its parent, which sits at the root's centre.
        const Vec3 parent =
            label->object().parent() ? label->object().parent()->transform().localPosition() : Vec3(0);
        label->object().transform().setLocalPosition(Vec3(centre.x - parent.x, centre.y - parent.y, 0));
        label->pivot = Vec2(0.5f, 0.5f);
        label->size = Vec2(r.w, r.h) / s;
        // Pixels are divided by the root's scale to get label units: a counter 26 pixels high at
        // scale 0.5 is 52 units, giving font size 41 after truncation.
        label->fontSize = std::max(8, static_cast<int>(r.h / s * 0.8f));
        label->shadow.a = std::max(label->shadow.a, 0.85f);  // reads over snow and bright sky
    }
}

void AmmoCounters::update() {
    // The touch layer lays its zones out again when the screen or the player's layout changes.
    const int zones[] = {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE,
                         GlobalGameState::ZONE_GUIDEMISSILE};
    for (int i = 0; i < 3; ++i) {
        const Rect z = zoneRect(zones[i]);
        // The size test covers an update before any layout has been recorded. One changed zone is
        // enough, as layout() redoes all three.
        if (i >= static_cast<int>(laidOut_.size()) || laidOut_[i] != Vec4(z.x, z.y, z.w, z.h)) {
            layout();
            break;
        }
    }
    const int counts[] = {GlobalGameState::c_bulletCount, GlobalGameState::c_missileCount,
                          GlobalGameState::c_guideMissileCount};
    engine::UILabel* labels[] = {bulletText.get(), missileText.get(), guideMissileText.get()};
    // The counters go with their buttons: hidden while the touch controls are off (pause, dialogs).
    const bool buttons = controller && controller->enabled() && controller->object().activeInHierarchy();
    for (int i = 0; i < 3; ++i) {
        if (!labels[i]) continue;
        labels[i]->colour = counts[i] <= 0 ? kEmptyCount : kCount;
        if (labels[i]->enabled() != buttons) labels[i]->setEnabled(buttons);
    }

    // The lock's reach: the target's motion is followed from frame to frame.
    outOfReach_ = false;
    const WeaponLauncher* guided = pilot_ ? pilot_->gm_WeaponLauncher.get() : nullptr;
    engine::SceneObject* target = guided ? guided->Target.get() : nullptr;
    // Forgetting the target here means that a later lock on the same one starts afresh, instead of
    // measuring its speed across the gap.
    if (!target || !Target) {
        tracked_.reset();
        return;
    }
    const Vec3 at = target->transform().position();
    const float dt = engine::Time::deltaTime();
    if (target != tracked_.get()) {
        tracked_ = target;
        // No earlier position exists for a new target, so its first frame is judged as if it stood
        // still.
        trackedVelocity_ = Vec3(0);
    } else if (dt > 0) {
        // Smooths the measured velocity, moving by dt * 5 of the difference: at dt = 0.02 a steady
        // 50 reads 5 after one step and 9.5 after two. From dt = 0.2 up, the raw value is taken. A
        // frame with dt = 0 keeps the old velocity and avoids dividing by zero.
        trackedVelocity_ += ((at - trackedAt_) / dt - trackedVelocity_) * std::min(1.0f, dt * 5);
    }
    // Stored after the velocity step, which needs the previous frame's position.
    trackedAt_ = at;
    const engine::Transform& launcher = guided->transform();
    outOfReach_ = !inReach(launcher.position(), launcher.forward(), at, trackedVelocity_, missileSpeed,
                           missileFlightTime, missileCone);
}

void AmmoCounters::onGUI() {
    if (!controller || !hud::battleInView(Target.get())) return;
    const int zones[] = {GlobalGameState::ZONE_BULLET, GlobalGameState::ZONE_MISSILE,
                         GlobalGameState::ZONE_GUIDEMISSILE};
    const int counts[] = {GlobalGameState::c_bulletCount, GlobalGameState::c_missileCount,
                          GlobalGameState::c_guideMissileCount};
    for (int i = 0; i < 3; ++i) {
        const bool empty = counts[i] <= 0;
        // An empty stock takes precedence, so the guided button never carries both marks.
        const bool far = i == 2 && !empty && outOfReach_;
        if (!empty && !far) continue;
        const Rect z = zoneRect(zones[i]);
        if (z.w <= 0) continue;
        engine::Draw2D::current().rect(z, empty ? kEmptyShade : kReachShade);
        const int px = std::max(9, static_cast<int>(z.h * 0.14f));
        // Spans 72% to 94% of the zone's height, clear of the counter, which ends at 29%.
        const Rect text{z.x, z.y + z.h * 0.72f, z.w, z.h * 0.22f};
        hud::outlinedText(text, empty ? "EMPTY" : "OUT OF REACH", px, engine::TextAnchor::MiddleCenter,
                          empty ? kEmptyText : kReachText, true);
    }
}

}  // namespace game

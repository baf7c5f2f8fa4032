/*
 * Turns mission events into short-lived HUD signs. The listener methods only record what happened
 * and when; onGUI compares those times with the game clock to choose what to draw and how faded.
 * update does the per-frame work: it looks for guided missiles that vanished without a hit,
 * colours the enemy count and drops old arcs. start must run before events can arrive, as it
 * registers the listener, and onDestroy takes it off again.
 */
#include "game/ui/HudFeedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIWidget.h"
#include "game/core/GlobalGameState.h"
#include "game/ui/GuiScale.h"
#include "game/ui/HudDraw.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/MoverMYMissile.h"

namespace game {

ENGINE_DEFINE_COMPONENT(HudFeedback, t) {
    t.field("Target", &HudFeedback::Target);
    t.field("enemyCount", &HudFeedback::enemyCount);
    t.field("healthBar", &HudFeedback::healthBar);
}

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

const Vec4 kHit{1, 1, 1, 1};
const Vec4 kNote{1.0f, 0.9f, 0.45f, 1};
const Vec4 kMissed{0.8f, 0.85f, 0.9f, 1};
const Vec4 kArc{1.0f, 0.1f, 0.05f, 1.0f};
const Vec4 kWarning{1.0f, 0.25f, 0.2f, 1};
const Vec4 kCountFlash{1.0f, 0.85f, 0.2f, 1};
const Vec4 kCountColour{1, 1, 1, 1};

float now() {
    return engine::Time::time();
}

// The HUD's size factor: the screen's height from 720 and the player's HUD scale.
float hudFactor() {
    // A 1080-pixel-high screen with a HUD scale of 1.25 gives 1.5 * 1.25 = 1.875.
    return static_cast<float>(engine::Screen::height()) / 720.0f * GuiScale::hudScale();
}

}  // namespace

void HudFeedback::start() {
    if (!Target) Target = scene().find("Player");
    crosshair_ = Target ? Target->getComponent<Crosshair>() : nullptr;
    // Taken as the baseline, so guided hits already in the tally are not credited to missiles
    // fired from now on.
    guidedHits_ = mission::MissionEvents::tally().hitsOf(mission::Weapon::GuidedMissiles);
    // The flag keeps a repeated start from registering twice and lets onDestroy remove only what
    // was added.
    if (!listening_) mission::MissionEvents::addListener(this);
    listening_ = true;
}

void HudFeedback::onDestroy() {
    if (listening_) mission::MissionEvents::removeListener(this);
    listening_ = false;
}

void HudFeedback::onShotHit(mission::Weapon, mission::EnemyKind, const Vec3&) {
    hitAt_ = now();
}

void HudFeedback::onEnemyKilled(mission::EnemyKind kind, const Vec3&) {
    note(std::string(mission::displayName(kind)) + " DESTROYED");
    countFlashAt_ = now();
}

void HudFeedback::onPlayerDamaged(float amount, const std::optional<Vec3>& from) {
    // Damage without a known source has no direction to point at, so it leaves no arc.
    if (amount <= 0 || !from) return;
    arcs_.push_back({*from, now()});
    // A fifth arc pushes out the oldest, which stands first because arcs are appended in time
    // order.
    if (arcs_.size() > 4) arcs_.erase(arcs_.begin());
}

// Only the newest note can count up: the same news after a different note starts a line of its
// own. The comparison uses base, since text changes to "... x2" after the first repeat, and each
// repeat restarts the display time.
void HudFeedback::note(std::string text) {
    // The same news again while it is still shown counts up ("MISSILE MISSED x3").
    if (!notes_.empty() && notes_.back().base == text && now() - notes_.back().at < kNoteSeconds) {
        Note& n = notes_.back();
        ++n.count;
        n.text = n.base + " x" + std::to_string(n.count);
        n.at = now();
        return;
    }
    notes_.push_back({text, text, 1, now()});
    // Notes leave the list by number and not by age, so both notes() and onGUI have to skip the
    // expired ones.
    if (notes_.size() > static_cast<std::size_t>(kNotesShown)) notes_.erase(notes_.begin());
}

std::vector<std::string> HudFeedback::notes() const {
    std::vector<std::string> out;
    for (const Note& n : notes_)
        if (now() - n.at < kNoteSeconds) out.push_back(n.text);
    return out;
}

bool HudFeedback::hitMarkerShown() const {
    return now() - hitAt_ < kHitMarkerSeconds;
}

int HudFeedback::arcsShown() const {
    return static_cast<int>(
        std::count_if(arcs_.begin(), arcs_.end(), [](const Arc& a) { return now() - a.at < kArcSeconds; }));
}

bool HudFeedback::lowHealthShown() const {
    // Nothing is shown at zero health. With a maximum of 100, a health of 33 warns and 34 does
    // not.
    return Target && GlobalGameState::myhealth > 0 &&
           GlobalGameState::myhealth < GlobalGameState::maxHealth * kLowHealth;
}

// Compares the missiles gone since the last call with the guided hits added since then. Two gone
// while the hits went from 3 to 4 makes one miss. The order matters: the gone are counted before
// new missiles join the list, otherwise the size difference would be wrong.
void HudFeedback::watchMissiles() {
    // A guided missile that is gone while the guided hits did not go up as far missed.
    const auto& movers = scene().componentsOfType(MoverMYMissile::staticType());
    const std::size_t before = missiles_.size();
    std::erase_if(missiles_, [](const engine::Ref<engine::SceneObject>& m) {
        // An object queued for destruction counts as gone already, without waiting for its
        // reference to empty.
        return !m || m->scene().isPendingDestroy(m.get());
    });
    const int gone = static_cast<int>(before - missiles_.size());
    const int hits = mission::MissionEvents::tally().hitsOf(mission::Weapon::GuidedMissiles);
    // One missile may add more hits than missiles were lost; the surplus is dropped and not held
    // against a later miss.
    const int struck = std::max(0, hits - guidedHits_);
    guidedHits_ = hits;
    if (gone > struck) note(gone - struck > 1 ? "MISSILES MISSED" : "MISSILE MISSED");
    for (engine::Component* c : movers) {
        engine::SceneObject* o = &c->object();
        // A missile on its way out must not join the list again, or the next call would count it
        // as gone a second time.
        if (!c->alive() || o->scene().isPendingDestroy(o)) continue;
        if (std::none_of(missiles_.begin(), missiles_.end(),
                         [&](const engine::Ref<engine::SceneObject>& m) { return m.get() == o; }))
            missiles_.emplace_back(o);
    }
}

void HudFeedback::update() {
    watchMissiles();
    if (engine::UILabel* count = enemyCount.get()) {
        // t runs from 0 at the kill to 1 after 0.8 seconds and stays there, so the label settles
        // on white. At 0.4 seconds the colour is halfway, about (1, 0.93, 0.6).
        const float t = std::clamp((now() - countFlashAt_) / kCountFlashSeconds, 0.0f, 1.0f);
        count->colour = kCountFlash + (kCountColour - kCountFlash) * t;
    }
    std::erase_if(arcs_, [](const Arc& a) { return now() - a.at >= kArcSeconds; });
}

void HudFeedback::drawArc(const Arc& a, float age) const {
    engine::Camera* cam = engine::Camera::mainOf(scene());
    if (!cam || !Target) return;
    // Toward the source as seen from above, relative to the helicopter's heading: ahead is up.
    const engine::Transform& self = Target->transform();
    const Vec3 fwd = self.forward();
    const Vec3 d = a.from - self.position();
    const float heading = std::atan2(fwd.x, fwd.z);
    // Both angles are measured from +z toward +x. Facing +x is a heading of 90 degrees, so a
    // source toward +z gets 0 - 90 = -90 and its arc appears at the left. The result needs no
    // wrapping, because arc passes it through sine and cosine.
    const float bearing = std::atan2(d.x, d.z) - heading;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float radius = std::min(w, h) * 0.42f;
    const float deg = bearing * engine::math::kRad2Deg;
    const float fade = 1.0f - age / kArcSeconds;
    const float k = hudFactor();
    // The arc spans 48 degrees in 12 pieces of 4 degrees, centred on the source's direction.
    hud::arc(Vec2(w / 2, h / 2), radius, deg - 24, deg + 24, 10 * k,
             Vec4(kArc.r, kArc.g, kArc.b, kArc.a * fade), 12);
}

void HudFeedback::onGUI() {
    if (!hud::battleInView(Target.get())) return;
    const float t = now();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float k = hudFactor();

    if (hitMarkerShown() && crosshair_) {
        // The aim point's y is flipped, since it counts up from the bottom while GUI y counts down
        // from the top.
        const Vec2 aim(crosshair_->AimPoint().x, h - crosshair_->AimPoint().y);
        const float inner = 9 * k, outer = 17 * k;
        // Four diagonal strokes that leave the middle open, so the target stays visible.
        for (const Vec2 s : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)})
            hud::line(aim + s * inner, aim + s * outer, 2.5f * k, kHit);
    }
    for (const Arc& a : arcs_) drawArc(a, t - a.at);

    // Notes under the enemy count, newest at the top.
    const int px = std::max(10, static_cast<int>(20 * k));
    float y = h * 0.2f;
    for (auto it = notes_.rbegin(); it != notes_.rend(); ++it) {
        const float age = t - it->at;
        if (age >= kNoteSeconds) continue;
        // Full strength until the last half second, then down to nothing: at age 2.25 the fade is
        // 0.25 / 0.5 = 0.5.
        const float fade = std::clamp((kNoteSeconds - age) / 0.5f, 0.0f, 1.0f);
        // Matching the beginning covers the singular, the plural and the counted forms alike.
        const Vec4 c = it->text.rfind("MISSILE", 0) == 0 ? kMissed : kNote;
        hud::outlinedText({0, y, w, static_cast<float>(px) * 1.3f}, it->text, px,
                          engine::TextAnchor::MiddleCenter, Vec4(c.r, c.g, c.b, c.a * fade), true);
        y += static_cast<float>(px) * 1.35f;
    }

    if (lowHealthShown()) {
        // Alpha swings between 0.1 and 1, about once every 0.9 seconds, so the warning never
        // vanishes fully.
        const float pulse = 0.55f + 0.45f * std::sin(t * 7.0f);
        // Used when no health bar is set or the bar has no place on screen.
        engine::Rect r{w * 0.02f, h * 0.1f, w * 0.3f, static_cast<float>(px) * 1.3f};
        if (const engine::UIWidget* bar = healthBar.get())
            if (const auto br = bar->screenRect())
                r = {br->x, br->y + br->h + 2, br->w, static_cast<float>(px) * 1.3f};
        hud::outlinedText(r, "LOW HEALTH", px, engine::TextAnchor::MiddleLeft,
                          Vec4(kWarning.r, kWarning.g, kWarning.b, pulse), true);
    }
}

}  // namespace game

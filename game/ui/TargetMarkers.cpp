/*
 * Marks living mission enemies on screen with corner brackets, a kind and a distance, merging
 * marks whose labels would overlap. Every GUI pass in battle rebuilds the lists in a fixed order:
 * gatherMarks() fills and sorts marks_, merge() turns their points into groups_ and fills owner_,
 * then onGUI() flags the groups and passes them to drawGroup(). marks_, points_ and owner_ share
 * one index and a group's first is an index into marks_, so marks_ must keep its order from the
 * merge to the last draw.
 */
#include "game/ui/TargetMarkers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/MissionEnemies.h"
#include "game/player/PlayerControl.h"
#include "game/ui/GuiScale.h"
#include "game/ui/HudDraw.h"
#include "game/ui/Radar.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/WeaponLauncher.h"

namespace game {

ENGINE_DEFINE_COMPONENT(TargetMarkers, t) {
    t.field("Target", &TargetMarkers::Target);
    t.field("range", &TargetMarkers::range);
    t.field("size", &TargetMarkers::size);
}

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using mission::EnemyKind;

const Vec4 kAir{1.0f, 0.45f, 0.35f, 0.95f};
const Vec4 kGround{1.0f, 0.85f, 0.3f, 0.95f};
const Vec4 kSea{0.45f, 0.9f, 1.0f, 0.95f};
const Vec4 kLocked{1.0f, 0.2f, 0.15f, 1};
const Vec4 kAimed{1, 1, 1, 1};

// Marks this close to the screen's edge are left to the radar's arrow.
constexpr float kEdgeMargin = 4;
// A mark with its kind above and its distance below, in sides of the mark.
constexpr float kLabelWidth = 2.8f;
constexpr float kLabelHeight = 2.0f;
// A mark counts as under the crosshair within this share of its side from the aim point.
constexpr float kAimReach = 0.75f;

// A marker's line of text, put together without a format string (two of them for every mark, every frame).
class Label {
  public:
    void add(std::string_view s) {
        // Text that does not fit is cut at the end of the buffer. No terminator is written; view()
        // carries the length.
        const std::size_t n = std::min(s.size(), sizeof text_ - size_);
        std::memcpy(text_ + size_, s.data(), n);
        size_ += n;
    }
    void add(int v) {
        size_ = std::size_t(std::to_chars(text_ + size_, text_ + sizeof text_, v).ptr - text_);
    }
    // The view points into this label, so the label must outlive its use.
    std::string_view view() const { return {text_, size_}; }

  private:
    // The lower line needs at most 20 characters: 7 for "LOCKED ", 11 for a 32-bit int and 2 for
    // the unit.
    char text_[48];
    std::size_t size_ = 0;
};

Vec4 colourOf(EnemyKind k) {
    switch (k) {
        case EnemyKind::Helicopter:
        case EnemyKind::Drone:
        case EnemyKind::Jet:
            return kAir;
        case EnemyKind::Ship:
        case EnemyKind::Boat:
            return kSea;
        // A kind not listed above gets the ground colour.
        default:
            return kGround;
    }
}

}  // namespace

std::optional<Vec2> TargetMarkers::place(const engine::Camera& camera, const Vec3& from, const Vec3& world,
                                         float range, float width, float height) {
    if (glm::length(world - from) > range) return std::nullopt;
    const Vec3 sp = camera.worldToScreenPoint(world);
    // Written as a negation so that a NaN depth is turned away as well.
    if (!(sp.z > 0)) return std::nullopt;  // behind the camera
    // Screen points count y from the bottom, GUI pixels from the top.
    const Vec2 at(sp.x, height - sp.y);
    if (at.x < kEdgeMargin || at.x > width - kEdgeMargin || at.y < kEdgeMargin || at.y > height - kEdgeMargin)
        return std::nullopt;
    return at;
}

// Greedy, in the order given: a point joins the first group whose anchor lies within box on both
// axes, or else starts a group. Anchors never move. With a box 56 wide, points at x = 0, 50 and
// 100 on one line make two groups: 50 joins 0, but 100 is measured from 0, not from 50, and stands
// alone. When owner is given, it receives the group index of every point.
std::vector<TargetMarkers::Group> TargetMarkers::merge(const std::vector<Vec2>& points, const Vec2& box,
                                                       std::vector<int>* owner) {
    std::vector<Group> groups;
    if (owner) owner->assign(points.size(), -1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        auto joined = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return std::abs(g.at.x - p.x) < box.x && std::abs(g.at.y - p.y) < box.y;
        });
        if (joined != groups.end()) {
            ++joined->count;
            if (owner) (*owner)[i] = static_cast<int>(joined - groups.begin());
            continue;
        }
        if (owner) (*owner)[i] = static_cast<int>(groups.size());
        Group g;
        g.at = p;
        g.count = 1;
        g.first = static_cast<int>(i);
        groups.push_back(g);
    }
    return groups;
}

void TargetMarkers::start() {
    if (!Target) Target = scene().find("Player");
    // Looked up once, so Target has to be settled before this runs. All three lookups may come
    // back empty and are tested where they are used.
    pilot_ = Target ? Target->getComponent<PlayerControl>() : nullptr;
    crosshair_ = Target ? Target->getComponent<Crosshair>() : nullptr;
    radar_ = scene().findObjectOfType<Radar>();
}

void TargetMarkers::gatherMarks() {
    marks_.clear();
    engine::Camera* cam = engine::Camera::mainOf(scene());
    if (!cam || !Target) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const Vec3 from = Target->transform().position();
    const WeaponLauncher* guided = pilot_ ? pilot_->gm_WeaponLauncher.get() : nullptr;
    const engine::SceneObject* locked = guided ? guided->Target.get() : nullptr;
    for (const MissionEnemy& e : MissionEnemies::of(scene())) {
        if (!e.alive()) continue;
        const Vec3 at = e.position();
        const auto p = place(*cam, from, at, range, w, h);
        if (!p) continue;
        Mark m;
        m.at = *p;
        m.kind = e.kind();
        m.distance = glm::length(at - from);
        m.object = e.object();
        m.locked = m.object == locked;
        marks_.push_back(m);
    }
    // Nearest first: a group takes the place of its nearest mark. The locked one before all, so it is
    // never hidden inside another's group.
    std::sort(marks_.begin(), marks_.end(), [](const Mark& a, const Mark& b) {
        // A locked mark at 900 m sorts before an unlocked one at 200 m; the distance decides only
        // between marks of equal lock state.
        if (a.locked != b.locked) return a.locked;
        return a.distance < b.distance;
    });
}

void TargetMarkers::onGUI() {
    groups_.clear();
    if (!hud::battleInView(Target.get())) {
        marks_.clear();
        return;
    }
    gatherMarks();
    const float k = static_cast<float>(engine::Screen::height()) / 720.0f * GuiScale::hudScale();
    const float side = size * k;
    points_.clear();
    for (const Mark& m : marks_) points_.push_back(m.at);
    // The merge box is the room a mark takes with its labels: a side of 20 pixels gives 56 by 40.
    // Marks closer than that on both axes would print over each other.
    groups_ = merge(points_, Vec2(side * kLabelWidth, side * kLabelHeight), &owner_);
    // Without a crosshair the aim point stays far off the screen, out of reach of any group.
    Vec2 aim(-1e9f);
    if (crosshair_)
        aim = Vec2(crosshair_->AimPoint().x,
                   static_cast<float>(engine::Screen::height()) - crosshair_->AimPoint().y);
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        Group& g = groups_[owner_[i]];
        // Comparing with the first mark is enough: one differing kind makes the group mixed.
        if (marks_[i].kind != marks_[g.first].kind) g.mixed = true;
        if (marks_[i].locked) g.locked = true;
    }
    // The group nearest the aim point, when it is close enough, is the one under the crosshair.
    int aimed = -1;
    // Starting at the reach instead of infinity lets one comparison find the nearest group and
    // reject those too far away; a side of 20 gives 15 pixels.
    float best = side * kAimReach;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        const float d = glm::length(groups_[g].at - aim);
        if (d < best) {
            best = d;
            aimed = static_cast<int>(g);
        }
    }
    if (aimed >= 0) groups_[aimed].underCrosshair = true;
    // Marks under the radar's disc are left to its blips.
    std::optional<engine::Rect> disc;
    if (const Radar* radar = radar_.get(); radar && radar->shown()) disc = radar->disc();
    for (const Group& g : groups_) {
        // Tests the square around the disc, widened by one side because brackets and text extend
        // beyond the mark's point. A locked or aimed group is left out here too.
        if (disc && g.at.x > disc->x - side && g.at.x < disc->x + disc->w + side && g.at.y > disc->y - side &&
            g.at.y < disc->y + disc->h + side)
            continue;
        drawGroup(g, side);
    }
}

void TargetMarkers::drawGroup(const Group& g, float side) const {
    const Mark& first = marks_[g.first];
    const float grow = g.underCrosshair ? 1.3f : 1.0f;
    const float half = side * 0.5f * grow;
    // Locked wins over aimed, and both over the kind. A mixed group takes the colour of its first
    // mark.
    const Vec4 colour = g.locked ? kLocked : g.underCrosshair ? kAimed : colourOf(first.kind);
    const float thick = std::max(1.5f, side / 14.0f) * (g.locked || g.underCrosshair ? 1.5f : 1.0f);
    const float arm = half * 0.45f;
    // Four corners of a square about the mark.
    const Vec2 c = g.at;
    for (const Vec2 s : {Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)}) {
        // The arms run from the corner back toward the middle: with half 10 the arm is 4.5, so the
        // top left corner at (-10, -10) reaches to (-5.5, -10) and (-10, -5.5), leaving the sides
        // open.
        const Vec2 corner = c + s * half;
        hud::line(corner, corner - Vec2(s.x * arm, 0), thick, colour);
        hud::line(corner, corner - Vec2(0, s.y * arm), thick, colour);
    }
    // "TRUCK", "TRUCK x3" or "5 TARGETS" above; "120 m" or "LOCKED 120 m" below.
    Label above;
    const std::string_view kind = mission::displayName(first.kind);
    if (g.count == 1) {
        above.add(kind);
    } else if (!g.mixed) {
        above.add(kind);
        above.add(" x");
        above.add(g.count);
    } else {
        above.add(g.count);
        above.add(" TARGETS");
    }
    // The floor keeps small marks readable: a side of 20 would give 8 pixels and gets 10, while 40
    // gives 16, or 21 under the crosshair.
    const int px = std::max(10, static_cast<int>(side * 0.42f * grow));
    const float lineH = static_cast<float>(px) * 1.2f;
    hud::outlinedText({c.x - side * 3, c.y - half - lineH - 1, side * 6, lineH}, above.view(), px,
                      engine::TextAnchor::LowerCenter, colour, g.locked || g.underCrosshair);
    Label below;
    if (g.locked) below.add("LOCKED ");
    // The distance is that of the first mark, the nearest in the group unless a locked one was
    // sorted ahead of it.
    below.add(static_cast<int>(std::lround(first.distance)));
    below.add(" m");
    hud::outlinedText({c.x - side * 3, c.y + half + 1, side * 6, lineH}, below.view(), px,
                      engine::TextAnchor::UpperCenter, colour, g.locked);
}

}  // namespace game

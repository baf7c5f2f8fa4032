/*
 * Merges touches, keys, gamepad and input script into one stick and a set of zones, then publishes
 * and draws them. poll() collects the raw state, update() turns it into zone states and stepped
 * axes and hands those to Input, and draw() shows them. Each of the three stores a stamp when it
 * runs and returns early if the stamp is still current. layout() fits the controls to the screen
 * and the player's settings, with the origin at the bottom left; draw() flips them for drawing.
 */
#include "engine/touch/TouchController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"

namespace engine {

// Only the settings are registered; zones, the caught touch and the stamps are runtime state and
// stay out.
ENGINE_DEFINE_COMPONENT(TouchController, t) {
    t.field("referenceWidth", &TouchController::referenceWidth);
    t.field("referenceHeight", &TouchController::referenceHeight);
    t.field("stickCentre", &TouchController::stickCentre);
    t.field("stickRadius", &TouchController::stickRadius);
    t.field("stickCatchRadius", &TouchController::stickCatchRadius);
    t.field("stickDeadZone", &TouchController::stickDeadZone);
    t.field("zoneRects", &TouchController::zoneRects);
    t.field("zoneIcons", &TouchController::zoneIcons);
    t.field("colour", &TouchController::colour);
    t.field("iconColour", &TouchController::iconColour);
    t.field("pressedColour", &TouchController::pressedColour);
    t.field("outlineColour", &TouchController::outlineColour);
    t.field("padDeadZone", &TouchController::padDeadZone);
    t.field("triggerThreshold", &TouchController::triggerThreshold);
}

namespace {

// These ids index zoneRects and zoneIcons, so they must follow the order of those lists.
constexpr int kForward = 0, kBackward = 1, kGun = 2, kRockets = 3, kGuided = 4;

bool down(Action a) {
    return Bindings::held(a);
}

// The stronger of two deflections of one axis.
float stronger(float a, float b) {
    // On a tie the first argument wins: stronger(-1, 1) is -1. poll() passes the value gathered so
    // far first, so a later source must be strictly stronger to replace it.
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

TouchController::Stamp TouchController::now() {
    // A change in either counter makes a new stamp, and so lets poll(), update() and draw() run
    // again.
    return {Input::frameNumber(), Time::frameCount()};
}

bool TouchController::live() const {
    return enabled() && object().activeInHierarchy();
}

// The finite checks are needed because std::clamp lets NaN through. A size of 3 becomes 1.5, but
// NaN or infinity becomes 1.
void TouchController::setPlayerLayout(const TouchLayout& l) {
    playerLayout_ = l;
    playerLayout_.size = std::isfinite(l.size) ? std::clamp(l.size, 0.75f, 1.5f) : 1.0f;
    playerLayout_.opacity = std::isfinite(l.opacity) ? std::clamp(l.opacity, 0.0f, 1.0f) : 1.0f;
}

void TouchController::layout() {
    const TouchLayout& player = playerLayout_;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A reference side of zero or less takes the screen's own, which makes that side's ratio 1.
    const float rw = referenceWidth > 0 ? referenceWidth : w, rh = referenceHeight > 0 ? referenceHeight : h;
    // On a 2400 x 1080 screen the ratios to 1280 x 720 are 1.875 and 1.5, so s is 1.5 at player
    // size 1.
    const float s = std::min(w / rw, h / rh) * player.size;
    // Left-handed: the reference layout mirrored left to right, before it is placed.
    auto mirror = [&](float x) { return player.leftHanded ? rw - x : x; };
    // On that screen the gun zone's x of 1110 becomes 2400 - (1280 - 1110) * 1.5 = 2145, keeping
    // its scaled gap to the right edge; plain scaling would put it at 1665.
    auto placeX = [&](float x, float centre) { return centre > rw * 0.5f ? w - (rw - x) * s : x * s; };
    auto placeY = [&](float y, float centre) { return centre > rh * 0.5f ? h - (rh - y) * s : y * s; };

    zones_.assign(zoneRects.size(), TouchZone{});
    for (std::size_t i = 0; i < zoneRects.size(); ++i) {
        const Vec4& r = zoneRects[i];
        // x has to stay the left edge, so the mirror starts from the right one: the forward zone
        // at 380, 120 wide, moves to 1280 - 500 = 780.
        const float x = player.leftHanded ? rw - (r.x + r.z) : r.x;
        TouchZone& z = zones_[i];
        z.id_ = static_cast<int>(i);
        // The zone's centre picks the edge it keeps to, so a zone across the middle is placed as a
        // whole.
        z.rect_ = {placeX(x, x + r.z * 0.5f), placeY(r.y, r.y + r.w * 0.5f), r.z * s, r.w * s};
    }
    // Kept as long as zones_, since poll() and update() index both with the same number.
    rawHeld_.assign(zones_.size(), 0);
    rawTapped_.assign(zones_.size(), 0);
    const float stickX = mirror(stickCentre.x);
    stickCentre_ = {placeX(stickX, stickX), placeY(stickCentre.y, stickCentre.y)};
    // At least one pixel, because poll() divides by it.
    stickRadius_ = std::max(stickRadius * s, 1.0f);
    stickCatch_ = stickCatchRadius * s;
    laidOutW_ = Screen::width();
    laidOutH_ = Screen::height();
    laidOutFor_ = player;
}

void TouchController::initialise() {
    layout();
    stickTouch_ = -1;
    rawAxes_ = axes_ = Vec2(0);
    // Cleared stamps let poll(), update() and draw() run again even within the current frame.
    polled_ = updated_ = drawn_ = Stamp{};
}

void TouchController::poll() {
    if (polled_ == now()) return;
    // Stamped before the live() test, so a controller switched on after this point reads input
    // from the next frame.
    polled_ = now();
    // Only the number of zones is compared. After changing a rectangle or the stick's settings in
    // place, call initialise() to apply them.
    if (laidOutW_ != Screen::width() || laidOutH_ != Screen::height() || zones_.size() != zoneRects.size() ||
        !(laidOutFor_ == playerLayout_))
        layout();
    // Cleared before the live() test, so that update() releases the zones and rests the axes of a
    // controller that is switched off.
    std::fill(rawHeld_.begin(), rawHeld_.end(), 0);
    std::fill(rawTapped_.begin(), rawTapped_.end(), 0);
    rawAxes_ = Vec2(0);
    if (!live()) {
        // A finger still down when the controller comes back must be lifted and put down again to
        // take the stick, as only a touch that began this frame can catch it.
        stickTouch_ = -1;
        return;
    }
    auto hold = [&](int id) {
        // Script zones can carry ids outside the list; those are ignored.
        if (id >= 0 && id < zoneCount()) rawHeld_[id] = 1;
    };

    // The stick keeps the touch it caught until that touch ends; a new touch near it catches it.
    const auto& touches = Input::touches();
    // Freed before the search below, so a new touch can take the stick in the same frame.
    if (stickTouch_ >= 0) {
        const Touch* t = Input::touch(stickTouch_);
        if (!t || t->phase == TouchPhase::Ended) stickTouch_ = -1;
    }
    // The distance is measured from where the touch began, and the first match in the list wins.
    if (stickTouch_ < 0)
        for (const Touch& t : touches)
            if (!t.scripted && t.beganThisFrame && t.phase != TouchPhase::Ended &&
                glm::length(t.startPosition - stickCentre_) <= stickCatch_) {
                stickTouch_ = t.id;
                break;
            }
    if (const Touch* t = stickTouch_ >= 0 ? Input::touch(stickTouch_) : nullptr) {
        // With a radius of 110 pixels, a finger 55 to the right reads 0.5 and one 220 away is cut
        // to length 1. The dead zone does not rescale the rest, so the reading jumps from 0 to
        // about 0.08 at its edge.
        Vec2 d = (t->position - stickCentre_) / stickRadius_;
        const float len = glm::length(d);
        if (len > 1) d /= len;
        if (len < stickDeadZone) d = Vec2(0);
        rawAxes_ = d;
    }

    // Zones under the other touches; a touch that went down and up within this frame is a tap.
    for (const Touch& t : touches) {
        if (t.id == stickTouch_ || t.scripted) continue;
        const bool tap = t.phase == TouchPhase::Ended && t.beganThisFrame;
        // A touch from an earlier frame that ends now presses nothing, so its zone reads as
        // released in this frame.
        if (t.phase == TouchPhase::Ended && !tap) continue;
        // There is no break: a touch presses every zone it lies over, and a tap that slid from one
        // zone to another counts for both.
        for (std::size_t i = 0; i < zones_.size(); ++i)
            if (zones_[i].rect_.contains(t.position) || (tap && zones_[i].rect_.contains(t.startPosition)))
                (tap ? rawTapped_[i] : rawHeld_[i]) = 1;
    }

    // Keyboard and gamepad buttons, through the player's bindings; the pad's left stick is the stick.
    Bindings::setTriggerThreshold(triggerThreshold);
    constexpr std::pair<Action, int> kZoneActions[] = {{Action::Forward, kForward},
                                                       {Action::Backward, kBackward},
                                                       {Action::Gun, kGun},
                                                       {Action::Rockets, kRockets},
                                                       {Action::GuidedMissiles, kGuided}};
    for (const auto& [action, zone] : kZoneActions)
        if (down(action)) hold(zone);
    // Opposite keys held together cancel to 0.
    const float kx = (down(Action::SteerRight) ? 1.0f : 0.0f) - (down(Action::SteerLeft) ? 1.0f : 0.0f);
    const float ky = (down(Action::PitchUp) ? 1.0f : 0.0f) - (down(Action::PitchDown) ? 1.0f : 0.0f);
    rawAxes_ = {stronger(rawAxes_.x, kx), stronger(rawAxes_.y, ky)};
    Vec2 pad{Input::padAxis(PadAxis::LeftX), Input::padAxis(PadAxis::LeftY)};
    // The dead zone tests both axes together: (0.15, 0.1) has length 0.18 and is dropped, while
    // (0.15, 0.15) has 0.21 and passes unchanged.
    if (glm::length(pad) < padDeadZone) pad = Vec2(0);
    rawAxes_ = {stronger(rawAxes_.x, pad.x), stronger(rawAxes_.y, pad.y)};

    // Input script.
    const ScriptedControls& sc = Input::scripted();
    for (int id : sc.zones) hold(id);
    if (auto it = sc.axes.find("Horizontal"); it != sc.axes.end())
        rawAxes_.x = stronger(rawAxes_.x, it->second);
    if (auto it = sc.axes.find("Vertical"); it != sc.axes.end())
        rawAxes_.y = stronger(rawAxes_.y, it->second);

    // Script values are not limited before this point. Each axis is clamped by itself, so two keys
    // can give (1, 1), longer than a touch can reach.
    rawAxes_ = glm::clamp(rawAxes_, Vec2(-1), Vec2(1));
}

void TouchController::update() {
    poll();
    if (updated_ == now()) return;
    updated_ = now();
    ControlState published;
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        TouchZone& z = zones_[i];
        // Must be copied before pressed_ is overwritten: justPressed() and justReleased() compare
        // the two. A second pass in one frame would erase both edges, which the stamp above
        // prevents.
        z.wasPressed_ = z.pressed_;
        z.held_ = rawHeld_[i] != 0;
        z.tapped_ = rawTapped_[i] != 0;
        z.pressed_ = z.held_ || z.tapped_;
        if (z.pressed_) published.zonesPressed.push_back(z.id_);
    }
    // The stick reads in steps of 1/kAxisSteps (finer than a finger on the stick can place it), so that
    // a recording of a mission holds its stick in a few characters a frame and plays back exactly.
    axes_ = glm::round(rawAxes_ * float(kAxisSteps)) / float(kAxisSteps);
    published.horizontal = axes_.x;
    published.vertical = axes_.y;
    // Also runs while the controller is off, publishing no zones and axes at 0.
    Input::publishControls(published);
}

void TouchController::draw() {
    if (!live() || drawn_ == now()) return;
    drawn_ = now();
    if (zones_.size() != zoneRects.size()) layout();
    Draw2D& d = Draw2D::current();
    const float opacity = playerLayout_.opacity;
    auto faded = [opacity](Vec4 c) { return Vec4(Vec3(c), c.a * opacity); };
    const Vec4 fill = faded(colour), icon = faded(iconColour), pressed = faded(pressedColour),
               edge = faded(outlineColour);
    const float h = static_cast<float>(Screen::height());
    // Draw2D counts y from the top: on a 720-pixel screen a zone at y = 30, 140 high, is drawn at
    // 720 - 170 = 550.
    auto topLeft = [h](const Rect& r) { return Rect{r.x, h - (r.y + r.h), r.w, r.h}; };
    auto outline = [&](const Rect& r) {
        const float t = 2;
        // The strips lie outside the rectangle, and only the top and bottom ones cover the
        // corners, so no translucent pixel is blended twice.
        d.rect({r.x - t, r.y - t, r.w + 2 * t, t}, edge);
        d.rect({r.x - t, r.y + r.h, r.w + 2 * t, t}, edge);
        d.rect({r.x - t, r.y, t, r.h}, edge);
        d.rect({r.x + r.w, r.y, t, r.h}, edge);
    };
    for (const TouchZone& z : zones_) {
        const Rect r = topLeft(z.rect_);
        outline(r);
        d.rect(r, z.pressed_ ? pressed : fill);
        const std::string* iconName =
            z.id_ < static_cast<int>(zoneIcons.size()) ? &zoneIcons[z.id_] : nullptr;
        // A zone with no icon name, or whose texture is not found, keeps its plain box.
        if (!iconName || iconName->empty()) continue;
        if (auto tex = guiTexture(*iconName)) {
            const float side = std::min(r.w, r.h) * 0.6f;
            d.image(*tex, {r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side}, icon);
        }
    }

    // The stick's base and knob: the engine's white disc, tinted.
    const auto circleTex = guiTexture("circle");
    if (!circleTex) return;
    const Texture& circle = *circleTex;
    const float r = stickRadius_;
    const float o = r + 2;
    // The rim is a larger disc under the base, so it also shows through the translucent fill.
    d.image(circle, topLeft({stickCentre_.x - o, stickCentre_.y - o, 2 * o, 2 * o}),
            Vec4(Vec3(edge), edge.a * 0.6f));
    d.image(circle, topLeft({stickCentre_.x - r, stickCentre_.y - r, 2 * r, 2 * r}), fill);
    const float k = r * 0.45f;
    // Full deflection puts the knob's centre on the base's edge.
    const Vec2 knob = stickCentre_ + axes_ * r;
    // A finger resting in the dead zone still lights the knob, though the axes read 0.
    const bool active = stickTouch_ >= 0 || axes_ != Vec2(0);
    const float ko = k + 2;
    d.image(circle, topLeft({knob.x - ko, knob.y - ko, 2 * ko, 2 * ko}), edge);
    d.image(circle, topLeft({knob.x - k, knob.y - k, 2 * k, 2 * k}), active ? pressed : fill);
}

// The reference points into zones_, which layout() refills, so do not keep it across frames.
const TouchZone& TouchController::zone(int id) const {
    static const TouchZone empty;
    return id >= 0 && id < zoneCount() ? zones_[id] : empty;
}

float TouchController::axis(const std::string& name) const {
    if (name == "Horizontal") return axes_.x;
    if (name == "Vertical") return axes_.y;
    return 0;
}

}  // namespace engine

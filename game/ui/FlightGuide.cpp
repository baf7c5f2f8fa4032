/*
 * Shows a help overlay with two columns of control hints and holds the game clock at zero while it
 * is up. start decides whether the guide is still owed to this player, and the first update opens
 * it through ShowGuide, the same entry the "ShowGuide" message uses. ShowGuide saves the clock's
 * speed and raises the shade; close undoes both and records the guide as seen. The frame numbers
 * of the last opening and closing keep one press from doing two things. onGUI draws only while
 * shown_ is set, taking its text from sections.
 */
#include "game/ui/FlightGuide.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/gui/DefaultTextures.h"
#include "engine/gui/Gui.h"
#include "engine/gui/TypeScale.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UIRoot.h"
#include "game/ui/HudDraw.h"

namespace game {

ENGINE_DEFINE_COMPONENT(FlightGuide, t) {
    t.field("firstMission", &FlightGuide::firstMission);
    t.message("ShowGuide", &FlightGuide::ShowGuide);
}

namespace {

using engine::Rect;
using engine::Vec4;

const Vec4 kShade{0.01f, 0.03f, 0.06f, 0.93f};
const Vec4 kTitle{1, 1, 1, 1};
const Vec4 kHeading{1.0f, 0.85f, 0.35f, 1};
const Vec4 kText{0.92f, 0.95f, 1.0f, 1};
const Vec4 kHint{0.6f, 0.9f, 1.0f, 1};
// Above every panel and dialog of the widget tree.
constexpr int kDepth = 400;

// The names bound to an action on one device, "J or 1"; "-" when none is.
std::string bound(engine::Bindings::Device d, engine::Action a) {
    // Empty slots are skipped, so " or " stands only between real names: slots "" and "1" give
    // "1", not " or 1".
    std::string out;
    for (const std::string& k : engine::Bindings::slots(d, a))
        if (!k.empty()) out += (out.empty() ? "" : " or ") + k;
    return out.empty() ? "-" : out;
}

std::string keysOf(engine::Action a) {
    return bound(engine::Bindings::Device::Key, a);
}

std::string padOf(engine::Action a) {
    return bound(engine::Bindings::Device::Pad, a);
}

}  // namespace

// Built anew on each call, so the key names follow the bindings as they are now. onGUI puts the
// first section in the left column and any later one in the right, so a third section would be
// drawn over the second.
std::vector<FlightGuide::Section> FlightGuide::sections() {
    using engine::Action;
    return {
        {"TOUCH",
         {"Stick, lower left: left and right turn the helicopter.",
          "Stick up tips the nose down: you speed on and sink.",
          "Stick down lifts the nose: you slow and climb.", "Arrow zones: fly forward, or back off.",
          "Fire buttons, lower right: gun, rockets, guided missiles.",
          "Guided missiles need a lock: keep a target in the brackets",
          "until they turn red. Counters show what is left."}},
        {"KEYS AND PAD",
         {"Turn: " + keysOf(Action::SteerLeft) + " / " + keysOf(Action::SteerRight) + "   (pad: left stick)",
          "Nose down: " + keysOf(Action::PitchUp) + "   Nose up: " + keysOf(Action::PitchDown),
          "Forward / back: " + keysOf(Action::Forward) + " / " + keysOf(Action::Backward) +
              "   (pad: " + padOf(Action::Forward) + " / " + padOf(Action::Backward) + ")",
          "Gun: " + keysOf(Action::Gun) + "   (pad: " + padOf(Action::Gun) + ")",
          "Rockets: " + keysOf(Action::Rockets) + "   (pad: " + padOf(Action::Rockets) + ")",
          "Guided missiles: " + keysOf(Action::GuidedMissiles) + "   (pad: " + padOf(Action::GuidedMissiles) +
              ")",
          "Pause: " + keysOf(Action::Back) + "   (pad: " + padOf(Action::Back) + ")"}},
    };
}

void FlightGuide::start() {
    // Only a stored 1 counts as seen; a missing key reads as 0 and leaves the guide pending.
    pendingFirst_ = firstMission && engine::Settings::store().getInt(kShownKey, 0) != 1;
}

void FlightGuide::ShowGuide() {
    // Not again in the frame it closed (the key that closed it may also press the button that opens it).
    if (shown_ || static_cast<int>(engine::Time::frameCount()) == closedFrame_) return;
    shown_ = true;
    openedFrame_ = static_cast<int>(engine::Time::frameCount());
    // Must be read before the clock is stopped. The shown_ check above matters here too: a second
    // call while the guide is up would save 0, and close would then leave the game frozen.
    timeScaleBefore_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    // A shade over everything that takes every press while the guide is up.
    if (!shade_) {
        // Made at the first opening and kept as a child of this object; later openings only switch
        // it on again.
        engine::SceneObject& o = scene().create("Guide Shade", &object());
        auto* image = o.addComponent<engine::UIImage>();
        image->sprite = "white";
        image->colour = kShade;
        image->depth = kDepth;
        image->raycastTarget = true;
        // Far larger than a screen, so the shade needs no resizing when the window changes.
        image->size = {100000, 100000};
        shade_ = &o;
    }
    shade_->setActive(true);
}

void FlightGuide::close() {
    // Without this check a stray call would set the clock to a speed saved at some earlier
    // opening.
    if (!shown_) return;
    shown_ = false;
    closedFrame_ = static_cast<int>(engine::Time::frameCount());
    // Written at closing and not at opening, so a guide cut off by a scene change still comes up
    // at the next first mission.
    engine::Settings::store().setInt(kShownKey, 1);
    if (shade_) shade_->setActive(false);
    engine::Time::setTimeScale(timeScaleBefore_);
}

void FlightGuide::onDestroy() {
    // A scene that ends with the guide up (a load) leaves the clock as the next scene sets it.
    shown_ = false;
}

void FlightGuide::update() {
    if (pendingFirst_) {
        // After every creation step, so the clock it gives back is the one the opening panel set.
        pendingFirst_ = false;
        ShowGuide();
        return;
    }
    // The press that opened the guide may still read as down in this frame, so closing is possible
    // from the next one.
    if (!shown_ || static_cast<int>(engine::Time::frameCount()) == openedFrame_) return;
    if (engine::Input::pointerDown() || engine::Input::keyReleased("Return") ||
        engine::Input::keyReleased("Space"))
        close();
}

void FlightGuide::onGUI() {
    if (!shown_) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The smaller of the two ratios to 1280 x 720, so text fits both ways: 1024 x 768 gives
    // min(0.8, 1.07) = 0.8. Sizes never fall below 9 pixels, which keeps small screens readable.
    const float k = std::min(w / 1280.0f, h / 720.0f);
    const auto px = [&](float size) { return std::max(9, static_cast<int>(size * k)); };
    const auto lineH = [&](float size) { return static_cast<float>(px(size)) * 1.35f; };
    namespace type = engine::type_scale;
    // The guide sits on the menus' panel, over the shade.
    if (auto panel = engine::guiTexture("panel"))
        engine::Gui::drawSliced(engine::Draw2D::current(), *panel,
                                {w * 0.02f, h * 0.03f, w * 0.96f, h * 0.94f}, Vec4(1), k);
    float y = h * 0.07f;
    hud::outlinedText({0, y, w, lineH(type::kTitle)}, "FIRST FLIGHT", px(type::kTitle),
                      engine::TextAnchor::MiddleCenter, kTitle, true);
    y += lineH(type::kTitle) * 1.4f;
    const auto all = sections();
    const float colW = w * 0.44f;
    for (std::size_t s = 0; s < all.size(); ++s) {
        // The columns span 4 to 48 and 52 to 96 percent of the width, inside the panel's 2 to 98.
        // Each starts from the same y and moves its own yy, so a longer left column does not push
        // the right one down.
        const float x = s == 0 ? w * 0.04f : w * 0.52f;
        float yy = y;
        hud::outlinedText({x, yy, colW, lineH(type::kButton)}, all[s].heading, px(type::kButton),
                          engine::TextAnchor::MiddleLeft, kHeading, true);
        yy += lineH(type::kButton) * 1.3f;
        for (const std::string& line : all[s].lines) {
            hud::outlinedText({x, yy, colW, lineH(type::kSmall)}, line, px(type::kSmall),
                              engine::TextAnchor::MiddleLeft, kText);
            yy += lineH(type::kSmall) * 1.2f;
        }
    }
    hud::outlinedText({0, h * 0.86f, w, lineH(type::kButton)}, "TAP ANYWHERE TO CONTINUE", px(type::kButton),
                      engine::TextAnchor::MiddleCenter, kHint, true);
}

}  // namespace game

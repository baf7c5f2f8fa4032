/*
 * Polls the pointer each frame to drive the hover sprite, and on LoadLevel stores the level
 * number, starts the busy indicator and requests the scene. The scene name comes either from the
 * scene's own field or from awake, which must run before a click. The over_ flag turns the
 * per-frame position test into single enter and exit calls.
 */
#include "game/flow/LevelButtonClicker.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipField.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/BusyIndicator.h"
#include "engine/platform/Settings.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/flow/FlowActions.h"

namespace game {

ENGINE_DEFINE_COMPONENT(LevelButtonClicker, t) {
    t.field("loadcampaign", &LevelButtonClicker::loadcampaign);
    t.field("levelname", &LevelButtonClicker::levelname);
    t.field("loadlevel", &LevelButtonClicker::loadlevel);
    t.field("bgnormalTex", &LevelButtonClicker::bgnormalTex);
    t.field("bghoverTex", &LevelButtonClicker::bghoverTex);
    t.field("btnClick", &LevelButtonClicker::btnClick);
    t.message("LoadLevel", &LevelButtonClicker::LoadLevel);
    t.message("OnPointerEnter", &LevelButtonClicker::OnPointerEnter);
    t.message("OnPointerExit", &LevelButtonClicker::OnPointerExit);
}

void LevelButtonClicker::awake() {
    // The default of 1 replaces any levelname set on the scene; a value such as 0 keeps it.
    if (loadcampaign == 1)
        levelname = "Level1";
    else if (loadcampaign == 2)
        levelname = "Level2";
}

void LevelButtonClicker::update() {
    // The widget image stands in for the pointer collider: enter and exit follow its screen rectangle.
    auto* image = object().getComponent<engine::UIImage>();
    if (!image) return;
    const auto rect = image->screenRect();
    const engine::PointerState p = engine::WidgetSystem::pointer();
    // Flips y to count from the opposite screen edge before the rectangle test: at height 720,
    // pointer y 700 becomes 20.
    const engine::Vec2 gui(p.position.x, static_cast<float>(engine::Screen::height()) - p.position.y);
    const bool over = rect && rect->contains(gui);
    // Acts only on a change, so the sprite is not set again on every frame the pointer rests
    // there.
    if (over && !over_) OnPointerEnter();
    if (!over && over_) OnPointerExit();
}

void LevelButtonClicker::OnPointerEnter() {
    // Set here, not in update, so an enter that arrives as a message also counts.
    over_ = true;
    if (auto* image = object().getComponent<engine::UIImage>()) image->setSprite(bghoverTex);
}

void LevelButtonClicker::OnPointerExit() {
    over_ = false;
    if (auto* image = object().getComponent<engine::UIImage>()) image->setSprite(bgnormalTex);
}

void LevelButtonClicker::LoadLevel() {
    auto& store = engine::Settings::store();
    if (store.getInt("soundfx") == 1)
        if (auto* source = object().getComponent<engine::AudioSource>(); source && btnClick)
            source->PlayOneShot(btnClick);
    store.setInt("currentLevel", loadlevel);
    engine::BusyIndicator::setStyle(engine::BusyStyle::Large);
    engine::BusyIndicator::start();
    flow::requestScene(levelname);
}

}  // namespace game

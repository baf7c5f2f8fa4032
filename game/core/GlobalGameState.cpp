/*
 * Sets up and drives a mission's touch input and holds the ammunition table for each level
 * variant. Waking resets health and mission events and loads the health bar textures; each update
 * then refreshes the touch controller and hands it, with this object, to the player, while the GUI
 * pass draws it.
 */
#include "game/core/GlobalGameState.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/touch/TouchController.h"
#include "game/core/MissionEvents.h"
#include "game/player/PlayerControl.h"

namespace game {

namespace {

// Variants come in triples; rockets and guided missiles repeat with the position in the triple and the
// last three maps carry more bullets.
using Table = GlobalGameState::LevelTable;

constexpr Table bulletTable() {
    Table t{};
    // Indices count from 0, so index 20 still gets 1200 and index 21 is the first with 1500.
    for (int i = 0; i < GlobalGameState::kLevelVariants; ++i) t[i] = i < 21 ? 1200 : 1500;
    return t;
}
constexpr Table tripleTable(int first, int second, int third) {
    Table t{};
    // The remainder picks the value: with (500, 300, 200), index 4 leaves 1 and gets 300.
    for (int i = 0; i < GlobalGameState::kLevelVariants; ++i)
        t[i] = i % 3 == 0 ? first : (i % 3 == 1 ? second : third);
    return t;
}

}  // namespace

std::shared_ptr<engine::Texture> healthbarTexture(const std::string& name) {
    // An empty name skips the lookup and gives null, so users of the texture must accept null.
    return name.empty() ? nullptr : engine::findTexture(name);
}

const Table GlobalGameState::g_bulletCount = bulletTable();
const Table GlobalGameState::g_missileCount = tripleTable(500, 300, 200);
const Table GlobalGameState::g_guideMissileCount = tripleTable(100, 50, 50);

ENGINE_DEFINE_COMPONENT(GlobalGameState, t) {
    t.field("player", &GlobalGameState::player);
    t.field("cam", &GlobalGameState::cam);
    t.field("ctrl", &GlobalGameState::ctrl);
    t.field("_healthbarBG", &GlobalGameState::_healthbarBG);
    t.field("_healthbarHat", &GlobalGameState::_healthbarHat);
}

void GlobalGameState::awake() {
    // A missing controller or camera is only logged, and the rest of the setup still runs.
    if (!ctrl) engine::Log::error("Touch controller not assigned!");
    if (!cam) engine::Log::error("Camera not assigned!");
    if (ctrl) ctrl->initialise();
    myhealth = maxHealth;  // every mission starts at full health
    mission::MissionEvents::reset();
    healthbarBG = healthbarTexture(_healthbarBG);
    healthbarHat = healthbarTexture(_healthbarHat);
}

void GlobalGameState::update() {
    // Without a controller the player gets no touch input from here.
    if (!ctrl) return;
    ctrl->poll();
    ctrl->update();
    // Comes last so that the player acts on controls already polled and updated this frame.
    if (player) player->ControlByTouch(*ctrl, *this);
}

void GlobalGameState::onGUI() {
    if (ctrl) ctrl->draw();
}

}  // namespace game

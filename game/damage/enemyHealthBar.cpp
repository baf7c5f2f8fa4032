#include "game/damage/enemyHealthBar.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/core/GlobalGameState.h"

namespace game {

namespace {
// Frames each bar waits before its first line cast.
constexpr int kSkippedFrames = 3;
}  // namespace

ENGINE_DEFINE_COMPONENT(enemyHealthBar, t) {
    t.message("InitHealth", &enemyHealthBar::InitHealth);
    t.message("RecvHealthVal", &enemyHealthBar::RecvHealthVal);
}

void enemyHealthBar::InitHealth(float maxVal) {
    health = maxVal;
    maxHealth = maxVal;
}

void enemyHealthBar::RecvHealthVal(float hVal) {
    health = std::max(hVal, 0.0f);
}

void enemyHealthBar::awake() {
    myTransform = &transform();
    myCamera = engine::Camera::mainOf(scene());
    health = maxHealth = 100;
    myCam = scene().find("Main Camera");
    // Read once: later changes of the screen size are not followed.
    width = engine::Screen::width();
    height = engine::Screen::height();
}

void enemyHealthBar::start() {
    hat = GlobalGameState::healthbarHat;
    bg = GlobalGameState::healthbarBG;
}

void enemyHealthBar::update() {
    if (engine::Time::timeScale() == 0) {
        flag = false;
        return;
    }
    if (interval <= kSkippedFrames) {
        ++interval;  // counts only the first frames, so it never wraps
        if (interval <= kSkippedFrames) return;
    }
    if (!myCam || !myCamera) {
        flag = false;
        return;
    }
    const engine::Vec3 camPos = myCam->transform().position();
    const engine::Vec3 here = myTransform->position();
    if (engine::math::distance(here, camPos) > kMaxDistance) {
        flag = false;
        return;
    }
    worldPosition = here;
    const engine::Transform& view = myCamera->transform();
    if (glm::dot(view.forward(), worldPosition - view.position()) < kMinAhead) {
        flag = false;
        return;
    }
    // The aim zone before the line cast: a bar outside it is not drawn whatever lies in between, and in a
    // crowded field the cast is the dearest step by far.
    screenPosition = myCamera->worldToScreenPoint(worldPosition);
    if (!inAimZone()) {
        flag = false;
        return;
    }
    flag = !engine::Physics::linecast(worldPosition, camPos);
}

bool enemyHealthBar::inAimZone() const {
    const engine::Rect aimZone{static_cast<float>(width / 2 - width / 30),
                               static_cast<float>(height / 2 - height / 20), static_cast<float>(width / 15),
                               static_cast<float>(height / 10)};
    return aimZone.contains(engine::Vec2(screenPosition.x, screenPosition.y));
}

void enemyHealthBar::onGUI() {
    if (!flag) return;
    const float left = screenPosition.x - static_cast<float>(healthBarLeft / 2);
    const float top = static_cast<float>(height) - screenPosition.y - static_cast<float>(barTop);
    if (bg) engine::Gui::drawTexture({left, top, float(kBarWidth), float(kBarHeight)}, *bg);
    const float fill = health * kBarWidth / maxHealth;
    if (hat && fill > 0) engine::Gui::drawTexture({left, top, fill, float(kBarHeight)}, *hat);
}

}  // namespace game

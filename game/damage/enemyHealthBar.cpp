#include "game/damage/enemyHealthBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// Added to the aim cone's bound on offset squared over distance ahead squared: a thousand times the
// rounding of the squares it is compared with.
constexpr float kConeMargin = 1e-4f;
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
    const engine::Vec3 offset = worldPosition - view.position();
    const float ahead = glm::dot(view.forward(), offset);
    if (ahead < kMinAhead) {
        flag = false;
        return;
    }
    // The aim zone before the line cast: a bar outside it is not drawn whatever lies in between, and in a
    // crowded field the cast is the dearest step by far. Most enemies in view are far off the view axis,
    // outside the cone around it that holds the zone: those are not projected at all.
    if (outsideAimCone(*myCamera, offset, ahead)) {
        flag = false;
        return;
    }
    screenPosition = myCamera->worldToScreenPoint(worldPosition);
    if (!inAimZone()) {
        flag = false;
        return;
    }
    flag = !engine::Physics::linecast(worldPosition, camPos);
}

bool enemyHealthBar::outsideAimCone(const engine::Camera& camera, const engine::Vec3& offset, float ahead) {
    // The zone reaches at most width / 30 + 1 pixels either side of the screen centre and height / 20 + 1
    // above and below it, so a point in it lies within |x| <= z * tan(fov / 2) * aspect * (1 / 15 + 2 /
    // width) and |y| <= z * tan(fov / 2) * (1 / 10 + 2 / height) in the camera's axes, z along the view:
    // its offset squared is at most z squared times 1 + the two factors squared. Their sum is widened by
    // a tenth and a margin far beyond any rounding, so that no point the zone would take is turned away.
    // It holds only for the screen size the zone was made for; after a change every point is projected.
    if (width <= 0 || height <= 0 || width != engine::Screen::width() || height != engine::Screen::height())
        return false;
    const float aspect = camera.aspect();
    if (!(camera.fieldOfView == coneFov) || !(aspect == coneAspect)) {
        coneFov = camera.fieldOfView;
        coneAspect = aspect;
        const float t = std::tan(camera.fieldOfView * 0.5f * engine::math::kDeg2Rad);
        const float across = t * aspect * (1.0f / 15 + 2.0f / static_cast<float>(width));
        const float up = t * (1.0f / 10 + 2.0f / static_cast<float>(height));
        coneLimit = t > 0 ? 1 + (across * across + up * up) * 1.1f + kConeMargin
                          : std::numeric_limits<float>::infinity();
    }
    return ahead > 0 && glm::dot(offset, offset) > ahead * ahead * coneLimit;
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

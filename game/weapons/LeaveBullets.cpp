/*
 * Writes the mission counters held in GlobalGameState into the labels as plain numbers. start
 * fills all three, and SetBulletCount later rewrites only the label of the slot it is given. The
 * numbers are read at the moment of the call, so a counter must be changed before SetBulletCount
 * is called for it.
 */
#include "game/weapons/LeaveBullets.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/widgets/UILabel.h"
#include "game/core/GlobalGameState.h"

namespace game {

ENGINE_DEFINE_COMPONENT(LeaveBullets, t) {
    t.field("bulletText", &LeaveBullets::bulletText);
    t.field("missileText", &LeaveBullets::missileText);
    t.field("guideMissileText", &LeaveBullets::guideMissileText);
}

namespace {
void show(const engine::Ref<engine::UILabel>& label, int value) {
    // An unset label is skipped, so the others still fill when one is missing.
    if (label) label->setText(std::to_string(value));
}
}  // namespace

void LeaveBullets::start() {
    show(bulletText, GlobalGameState::c_bulletCount);
    show(missileText, GlobalGameState::c_missileCount);
    show(guideMissileText, GlobalGameState::c_guideMissileCount);
}

void LeaveBullets::SetBulletCount(int current, int /*count*/) {
    switch (current) {
        case 1:
            show(bulletText, GlobalGameState::c_bulletCount);
            break;
        case 2:
            show(missileText, GlobalGameState::c_missileCount);
            break;
        case 3:
            show(guideMissileText, GlobalGameState::c_guideMissileCount);
            break;
        default:
            break;
    }
}

}  // namespace game

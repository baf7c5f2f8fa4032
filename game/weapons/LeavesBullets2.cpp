/*
 * Writes the mission counters held in GlobalGameState into on-screen texts. start takes one
 * reading of all three; the texts do not follow the counters by themselves, so a later change
 * shows only after SetBulletCount is called for its slot.
 */
#include "game/weapons/LeavesBullets2.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/gui/GuiText.h"
#include "game/core/GlobalGameState.h"

namespace game {

ENGINE_DEFINE_COMPONENT(LeavesBullets2, t) {
    t.field("bulletText", &LeavesBullets2::bulletText);
    t.field("MediummissileText", &LeavesBullets2::MediummissileText);
    t.field("MediumguideMissileText", &LeavesBullets2::MediumguideMissileText);
}

namespace {
void show(const engine::Ref<engine::GuiText>& text, int value) {
    if (text) text->setText(std::to_string(value));
}
}  // namespace

void LeavesBullets2::start() {
    show(bulletText, GlobalGameState::c_bulletCount);
    show(MediummissileText, GlobalGameState::c_missileCount);
    show(MediumguideMissileText, GlobalGameState::c_guideMissileCount);
}

void LeavesBullets2::SetBulletCount(int current, int /*count*/) {
    // At most one test matches: 2 rewrites MediummissileText alone, while 0 or 4 leaves all three
    // texts as they are.
    if (current == 1) show(bulletText, GlobalGameState::c_bulletCount);
    if (current == 2) show(MediummissileText, GlobalGameState::c_missileCount);
    if (current == 3) show(MediumguideMissileText, GlobalGameState::c_guideMissileCount);
}

}  // namespace game

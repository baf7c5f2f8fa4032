/*
 * Swaps icon objects in answer to button messages and opens two store pages. Each switch handler
 * sets its own pair of icons to opposite states, so repeating a call changes nothing more. Both
 * switches also drive the one bgsound object, whose state therefore follows whichever handler ran
 * last.
 */
#include "game/flow/soundsystem.h"

#include "engine/core/Fields.h"
#include "engine/platform/UrlOpener.h"
#include "game/flow/FlowActions.h"
#include "game/flow/StoreLinks.h"

namespace game {

ENGINE_DEFINE_COMPONENT(soundsystem, t) {
    t.field("bgsound", &soundsystem::bgsound);
    t.field("soundon", &soundsystem::soundon);
    t.field("soundoff", &soundsystem::soundoff);
    t.field("musicon", &soundsystem::musicon);
    t.field("musicoff", &soundsystem::musicoff);
    t.message("soundsystemoff", &soundsystem::soundsystemoff);
    t.message("soundsystemonn", &soundsystem::soundsystemonn);
    t.message("musicsystemoff", &soundsystem::musicsystemoff);
    t.message("musicsystemonn", &soundsystem::musicsystemonn);
    t.message("moreaps", &soundsystem::moreaps);
    t.message("Rateus", &soundsystem::Rateus);
}

// Leaves the soundon icon and bgsound visible: the name's ending is the opposite of the icon
// shown.
void soundsystem::soundsystemoff() {
    flow::hide(soundoff);
    flow::show(soundon);
    flow::show(bgsound);
}

void soundsystem::soundsystemonn() {
    flow::show(soundoff);
    flow::hide(soundon);
    flow::hide(bgsound);
}

void soundsystem::musicsystemoff() {
    flow::hide(musicoff);
    flow::show(musicon);
    flow::show(bgsound);
}

// Hides bgsound even if soundsystemoff has just shown it; the sound icons are not touched.
void soundsystem::musicsystemonn() {
    flow::show(musicoff);
    flow::hide(musicon);
    flow::hide(bgsound);
}

void soundsystem::moreaps() {
    engine::UrlOpener::openUrl(links::publisherPage(links::kSecondPublisherName));
}

void soundsystem::Rateus() {
    engine::UrlOpener::openUrl(links::detailsPage(links::kSecondPackageId));
}

}  // namespace game

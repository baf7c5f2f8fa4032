/*
 * Registers the five public settings under their member names; the private camera index is not
 * among them.
 */
#include "game/player/FlightView.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(FlightView, t) {
    t.field("Target", &FlightView::Target);
    t.field("chtarget", &FlightView::chtarget);
    t.field("Cameras", &FlightView::Cameras);
    t.field("Offset", &FlightView::Offset);
    t.field("chcameraflag", &FlightView::chcameraflag);
}

}  // namespace game

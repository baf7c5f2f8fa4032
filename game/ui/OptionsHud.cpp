/*
 * Records the size, font and place of the widgets once in start, and has apply compute what is
 * shown from those records, so repeated changes of scale or hand do not pile up. update compares
 * the options with what was last applied and calls apply on a difference. Widgets added after
 * start are not touched.
 */
#include "game/ui/OptionsHud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIWidget.h"
#include "game/ui/Options.h"

namespace game {

ENGINE_DEFINE_COMPONENT(OptionsHud, t) {
    t.field("followHandedness", &OptionsHud::followHandedness);
}

void OptionsHud::start() {
    originals_.clear();
    for (engine::UIWidget* w : object().getComponentsInChildren<engine::UIWidget>(true)) {
        if (&w->object() == &object()) continue;  // the panel itself keeps its size
        Original o;
        o.widget = engine::Ref<engine::UIWidget>(w);
        o.size = w->size;
        if (auto* l = dynamic_cast<engine::UILabel*>(w)) o.fontSize = l->fontSize;
        o.child = w->object().parent() == &object();
        o.position = w->object().transform().localPosition();
        originals_.push_back(o);
    }
    apply();
}

void OptionsHud::update() {
    const bool mirror = followHandedness && engine::TouchController::playerLayout().leftHanded;
    if (Options::get("hudScale") != scale_ || mirror != mirrored_) apply();
}

void OptionsHud::apply() {
    scale_ = Options::get("hudScale");
    mirrored_ = followHandedness && engine::TouchController::playerLayout().leftHanded;
    const float s = static_cast<float>(scale_) / 100.0f;
    // A widget and its own children are one HUD element: only the element's place (a direct child of
    // this panel) is mirrored; every size and font scales.
    for (const Original& o : originals_) {
        engine::UIWidget* w = o.widget.get();
        // The widget may be gone since start; its record is then skipped.
        if (!w) continue;
        w->size = o.size * s;
        // A font of 15 at 75 percent is 11.25 and becomes 11; it never drops below 1.
        if (auto* l = dynamic_cast<engine::UILabel*>(w))
            l->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(o.fontSize) * s)));
        if (o.child) {
            // Taken from the record, so a place at x 300 goes to -300 and returns to 300 when the
            // hand changes back.
            engine::Vec3 p = o.position;
            if (mirrored_) p.x = -p.x;
            w->object().transform().setLocalPosition(p);
        }
    }
}

}  // namespace game

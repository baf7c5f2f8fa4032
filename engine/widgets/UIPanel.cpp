/*
 * Registers the panel type with the widget base's fields, adding none.
 */
#include "engine/widgets/UIPanel.h"

#include "engine/core/Fields.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIPanel, t) {
    t.inherit<UIWidget>();
}

}  // namespace engine

#pragma once
// A group of widgets: draws nothing itself; its alpha fades everything below it. Panels are shown and
// hidden with their object's active switch.
#include "engine/widgets/UIWidget.h"

namespace engine {

class UIPanel : public UIWidget {
    ENGINE_COMPONENT(UIPanel)
  public:
    UIPanel() { raycastTarget = false; }
};

}  // namespace engine

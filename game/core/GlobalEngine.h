#pragma once
// Values that span the whole run: the level variant being played, the highest unlocked level and the
// sound and music switches. They live for the process and outlive every scene load.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class GlobalEngine : public engine::Component {
    ENGINE_COMPONENT(GlobalEngine)
  public:
    static inline bool soundEnable = true;
    static inline bool musicEnable = true;
    static inline int maxLevel = 0;
    // Level variant 1..30, set by the briefing's play button.
    static inline int currentScene = 0;
};

}  // namespace game

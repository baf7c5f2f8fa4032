#pragma once
// A level button that loads a scene by name: hover look while the pointer is over its image, a click
// sound when the stored "soundfx" asks for it, and the level number remembered under "currentLevel".
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace game {

class LevelButtonClicker : public engine::Component {
    ENGINE_COMPONENT(LevelButtonClicker)
  public:
    int loadcampaign = 1;  // 1: "Level1", 2: "Level2", other: keep levelname
    std::string levelname;
    int loadlevel = 0;
    std::string bgnormalTex;  // texture names
    std::string bghoverTex;
    engine::ClipPtr btnClick;

    void awake() override;
    void update() override;
    void LoadLevel();

    // The pointer moved onto or off the button.
    void OnPointerEnter();
    void OnPointerExit();

  private:
    bool over_ = false;
};

}  // namespace game

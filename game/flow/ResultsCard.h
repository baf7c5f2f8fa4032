#pragma once
// The results card on the mission-complete and mission-failed panels: time (and the map's par), health
// left, accuracy per weapon, kills by kind and, on a clear, the stars earned and any new best. It builds
// its labels and star images under its panel in its creation step and fills them whenever the mission's
// results change (they settle at the outcome, before the panel is shown).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class UILabel;
class UIImage;
}  // namespace engine

namespace game {

struct MissionResult;

class ResultsCard : public engine::Component {
    ENGINE_COMPONENT(ResultsCard)
  public:
    // Shows the stars and bests (the complete panel's card; the failed panel's has none to show).
    bool showStars = true;
    // Where the card's middle sits on its panel, in reference pixels.
    float offsetY = 20;
    int depth = 64;

    void awake() override;
    void update() override;
    // The panel's "WATCH" button: the mission just flown, again, from its replay.
    void PressedWatch();

    // "2:05.3": minutes, seconds and tenths.
    static std::string clockText(float seconds);
    // The lines of the card, as shown (tests read them).
    std::vector<std::string> lines() const;

  private:
    engine::UILabel* label(const std::string& name, float x, float y, float width, int fontSize);
    void fill(const MissionResult& r);

    std::vector<engine::Ref<engine::UILabel>> labels_;
    std::vector<engine::Ref<engine::UIImage>> stars_;
    engine::Ref<engine::UILabel> time_, health_, best_, newBest_, accuracyTitle_, killsTitle_;
    std::vector<engine::Ref<engine::UILabel>> weapons_, kills_;
    std::string shown_;  // what the card was last filled from
};

}  // namespace game

#pragma once
// The stars earned on a level variant, as three small star images under a button: gold for each star of
// the variant's best, dim for the rest. On a map's button of the level select it shows the best of the
// map's variants (`count` 3).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class UIImage;
}

namespace game {

class VariantStars : public engine::Component {
    ENGINE_COMPONENT(VariantStars)
  public:
    int variant = 1;  // the first variant shown
    int count = 1;    // how many variants from it (the best of them shows)
    float starSize = 24;
    engine::Vec2 offset{0, -22};  // the middle star's place from the object's own
    int depth = 70;

    // The stars to show: the best kept for variants variant .. variant + count - 1.
    int earned() const;

    void awake() override;
    void start() override;

  private:
    std::vector<engine::Ref<engine::UIImage>> stars_;
};

}  // namespace game

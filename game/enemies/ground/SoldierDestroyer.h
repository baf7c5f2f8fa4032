#pragma once
// A soldier's health and end: it dies when health falls strictly below 0 (a soldier left at exactly 0
// stands on, its bar empty), leaves one of two corpses for 3 s and is removed at once. The mission has
// one enemy fewer, once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace game {

class enemyHealthBar;

class SoldierDestroyer : public engine::Component {
    ENGINE_COMPONENT(SoldierDestroyer)
  public:
    static constexpr float kCorpseLifetime = 3.0f;

    float health = 10;
    std::vector<engine::TemplateRef> deadSoldier;  // corpse variants; entries 0 and 1 are used

    void SetDamage(int damage);
    bool dead() const { return bFlag; }

    void start() override;

  private:
    void DeadSoldier();

    engine::Ref<enemyHealthBar> bar_;
    bool bFlag = false;
};

}  // namespace game

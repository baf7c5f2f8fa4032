#pragma once
// A fire that fades (its particles shrink and live shorter) and is removed after `life` seconds. A
// permanent fire (`always`) neither fades nor expires, until it sinks below -26.5, where it becomes
// mortal and its lifetime restarts every frame it stays that low.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class flameDestroy : public engine::Component {
    ENGINE_COMPONENT(flameDestroy)
  public:
    static constexpr float kSunkenHeight = -26.5f;

    bool always = false;
    float life = 1;
    float smooth = 0.3f;

    // Sets the lifetime and starts it again now.
    void setLife(float mylife);

    void awake() override;
    void update() override;

  private:
    float spawnTime = 0;
    // The emitters of the fire's subtree, gathered again only when its subtree changed.
    std::vector<engine::Ref<engine::ParticleEmitter>> emitters_;
    std::uint64_t emittersStamp_ = 0;
    bool emittersGathered_ = false;
};

}  // namespace game

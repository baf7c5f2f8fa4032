#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Registry.h"

namespace engine {

// A directional light (the sun or moon); it shines along its object's forward axis.
class Light : public Component {
    ENGINE_COMPONENT(Light)
  public:
    Vec4 colour{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1;
    float ambientIntensity = -1;  // negative: the sky theme's ambient light

    ~Light() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    std::size_t registrySlot_ = Registry<Light>::kNone;
};

}  // namespace engine

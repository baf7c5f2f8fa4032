#pragma once
// The look of a map: sky gradient, fog, sun and ambient light, water colour, by theme:
// "sea" (day sea), "desert" (desert haze), "city", "snow", "night" (dark ocean under the moon: the "sun" is
// the moon, low over the sea, and its light is a cool blue-silver).
// A scene without a Sky uses "sea".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Registry.h"

namespace engine {

struct Environment {
    std::string theme = "sea";
    Vec3 zenith{0.25f, 0.5f, 0.85f};
    Vec3 horizon{0.7f, 0.83f, 0.95f};
    Vec3 fogColour{0.7f, 0.83f, 0.95f};
    float fogStart = 300, fogEnd = 1400;
    Vec3 sunDirection = glm::normalize(Vec3(-0.4f, -0.8f, 0.45f));  // the way the light travels
    Vec3 sunColour{1.0f, 0.96f, 0.88f};
    Vec3 ambient{0.42f, 0.45f, 0.5f};
    Vec3 water{0.1f, 0.36f, 0.55f};
    float stars = 0;  // 0..1: stars in the sky, and the moon (a disc with a glow) where the sun would be

    // The theme's values ("sea" for an unknown name, which `known` tells).
    static Environment forTheme(const std::string& theme, bool* known = nullptr);
    static bool isTheme(const std::string& theme);
};

class Sky : public Component {
    ENGINE_COMPONENT(Sky)
  public:
    std::string theme = "sea";
    float fogStart = -1, fogEnd = -1;  // negative: the theme's

    ~Sky() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    Environment environment() const;
    // The environment of a scene: its first enabled Sky and Light, or the defaults.
    static Environment of(const class Scene& scene);

    std::size_t registrySlot_ = Registry<Sky>::kNone;
};

}  // namespace engine

/*
 * Works out the colours, fog and sunlight a scene is drawn with. A theme name picks a full set of
 * values, a Sky may then replace the fog distances, and the scene's Light last replaces the sun
 * and, if it asks to, the ambient light. Enabled components sit in a registry that can hold those
 * of several scenes, so the look-up filters by scene and takes the first match.
 */
#include "engine/render/Sky.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Sky, t) {
    t.field("theme", &Sky::theme);
    t.field("fogStart", &Sky::fogStart);
    t.field("fogEnd", &Sky::fogEnd);
}

bool Environment::isTheme(const std::string& t) {
    return t == "sea" || t == "desert" || t == "city" || t == "snow" || t == "night";
}

// Day sea has no branch: its values are Environment's own defaults, which also serve an unknown
// name. The result's `theme` is the name in effect, so "moon" comes back as "sea" with `known`
// false.
Environment Environment::forTheme(const std::string& theme, bool* known) {
    Environment e;
    if (known) *known = isTheme(theme);
    e.theme = isTheme(theme) ? theme : "sea";
    const auto dir = [](float x, float y, float z) { return glm::normalize(Vec3(x, y, z)); };
    if (e.theme == "desert") {
        e.zenith = {0.5f, 0.62f, 0.8f};
        e.horizon = {0.93f, 0.83f, 0.66f};
        e.fogColour = {0.9f, 0.8f, 0.64f};
        e.fogStart = 150;
        e.fogEnd = 950;
        // The vector is 0.95 long as written; `dir` makes it about (0.32, -0.79, 0.53).
        e.sunDirection = dir(0.3f, -0.75f, 0.5f);
        e.sunColour = {1.0f, 0.92f, 0.76f};
        e.ambient = {0.5f, 0.46f, 0.4f};
        e.water = {0.2f, 0.42f, 0.5f};
    } else if (e.theme == "city") {
        e.zenith = {0.38f, 0.53f, 0.74f};
        e.horizon = {0.74f, 0.77f, 0.8f};
        e.fogColour = {0.72f, 0.75f, 0.78f};
        e.fogStart = 250;
        e.fogEnd = 1200;
        e.sunDirection = dir(-0.5f, -0.7f, 0.35f);
        e.sunColour = {1.0f, 0.97f, 0.92f};
        e.ambient = {0.42f, 0.43f, 0.47f};
        e.water = {0.15f, 0.3f, 0.4f};
    } else if (e.theme == "snow") {
        e.zenith = {0.52f, 0.63f, 0.8f};
        e.horizon = {0.87f, 0.9f, 0.95f};
        e.fogColour = {0.86f, 0.89f, 0.94f};
        e.fogStart = 120;
        e.fogEnd = 800;
        e.sunDirection = dir(0.45f, -0.55f, 0.6f);
        e.sunColour = {0.92f, 0.93f, 1.0f};
        e.ambient = {0.52f, 0.56f, 0.64f};
        e.water = {0.16f, 0.3f, 0.4f};
    } else if (e.theme == "night") {
        e.zenith = {0.01f, 0.015f, 0.05f};
        e.horizon = {0.045f, 0.07f, 0.13f};
        e.fogColour = {0.025f, 0.04f, 0.075f};
        e.fogStart = 150;
        e.fogEnd = 900;
        e.sunDirection = dir(0.12f, -0.34f, -0.93f);
        e.sunColour = {0.5f, 0.58f, 0.78f};
        e.ambient = {0.19f, 0.22f, 0.31f};
        e.water = {0.03f, 0.07f, 0.12f};
        e.stars = 1;
    }
    return e;
}

Sky::~Sky() {
    Registry<Sky>::remove(registrySlot_);
}
void Sky::awake() {
    if (!Environment::isTheme(theme))
        Log::error("unknown sky theme \"" + theme + "\" on \"" + object().name() + "\"");
}
void Sky::onEnable() {
    Registry<Sky>::add(this, registrySlot_);
}
void Sky::onDisable() {
    Registry<Sky>::remove(registrySlot_);
}
void Sky::onDestroy() {
    Registry<Sky>::remove(registrySlot_);
}

Environment Sky::environment() const {
    Environment e = Environment::forTheme(theme);
    // Zero is a real distance and replaces the theme's; only a negative value keeps it. On
    // "desert", fogStart 0 with fogEnd -1 gives fog from 0 to 950.
    if (fogStart >= 0) e.fogStart = fogStart;
    if (fogEnd >= 0) e.fogEnd = fogEnd;
    return e;
}

Environment Sky::of(const Scene& scene) {
    Environment e;
    for (Sky* s : Registry<Sky>::items())
        if (&s->scene() == &scene) {
            e = s->environment();
            break;
        }
    for (Light* l : Registry<Light>::items())
        if (&l->scene() == &scene) {
            e.sunDirection = math::normalized(l->transform().forward());
            e.sunColour = Vec3(l->colour) * l->intensity;
            // The override is a grey of equal parts. Zero means no ambient light at all; a
            // negative value keeps the theme's tinted one.
            if (l->ambientIntensity >= 0) e.ambient = Vec3(l->ambientIntensity);
            break;
        }
    return e;
}

}  // namespace engine

/*
 * Registers the light's editable values by name and keeps it in Registry<Light> while enabled; a
 * light that was never enabled reaches the destructor's remove with slot kNone.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Light, t) {
    t.field("colour", &Light::colour);
    t.field("intensity", &Light::intensity);
    t.field("ambientIntensity", &Light::ambientIntensity);
}

Light::~Light() {
    Registry<Light>::remove(registrySlot_);
}
void Light::onEnable() {
    Registry<Light>::add(this, registrySlot_);
}
void Light::onDisable() {
    Registry<Light>::remove(registrySlot_);
}
void Light::onDestroy() {
    Registry<Light>::remove(registrySlot_);
}

}  // namespace engine

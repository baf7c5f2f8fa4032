/*
 * Hands the static type descriptions of the two audio components to the shared type registry.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void registerAudioComponents() {
    TypeRegistry::instance().add(AudioSource::staticType());
    TypeRegistry::instance().add(AudioListener::staticType());
}

}  // namespace engine

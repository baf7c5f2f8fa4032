#pragma once
// The audio layer's components, for scene files.
namespace engine {

// Adds AudioSource and AudioListener to the component registry.
void registerAudioComponents();

}  // namespace engine

#pragma once

// The GLSL sources of the renderer's mesh, sky and particle programs.
namespace engine::shaders {

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;

}  // namespace engine::shaders

#pragma once
// Small steps the menu and mission screens are built from. Each one does nothing when what it acts on
// is missing, so a handler carries on with its other steps.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Scene;
}

namespace game {
class AdScript;
}

namespace game::flow {

void show(const engine::Ref<engine::SceneObject>& obj);
void hide(const engine::Ref<engine::SceneObject>& obj);
void setShown(const engine::Ref<engine::SceneObject>& obj, bool on);

// Shows the object and springs it to x = 0 (back into view when a spring is sending it away).
void showInView(const engine::Ref<engine::SceneObject>& obj);

// Springs the object found by name or path to the local position (x, 0, 0). x = 0 brings a panel into
// view, so it also shows a hidden one (found even while hidden); other targets only move shown panels.
void spring(engine::Scene& scene, const std::string& nameOrPath, float x);
void spring(engine::SceneObject* obj, float x);

// The crosshair of "Player", the touch controller of "_Touch Controller", the on-screen texture at
// `path`, switched on or off.
void setCrosshair(engine::Scene& scene, bool on);
void setTouchController(engine::Scene& scene, bool on);
void setGuiTexture(engine::Scene& scene, const std::string& path, bool on);

// The audio source on the object of that name.
void pauseAudio(engine::Scene& scene, const std::string& name);
void playAudio(engine::Scene& scene, const std::string& name);

// The global listener volume (everything heard), 0..1.
void setListenerVolume(float volume);
float listenerVolume();

// Scene loads take effect at the end of the frame; the name of the scene now loaded.
void requestScene(const std::string& name);
std::string loadedScene(const engine::Scene& fallback);
void quit();

// The advertising controller, or null when the scene has none.
AdScript* ads();

}  // namespace game::flow

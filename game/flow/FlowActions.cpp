/*
 * Resolves its target afresh on each call, through a reference, a scene lookup or the current
 * engine or audio device, and acts only if something is found. The show and hide helpers go
 * through setShown, and both spring overloads end in one SpringPanel call. The only state kept
 * here is the last listener volume requested.
 */
#include "game/flow/FlowActions.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/gui/GuiTexture.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/SpringPanel.h"
#include "game/ui/AdScript.h"
#include "game/weapons/Crosshair.h"

namespace game::flow {

namespace {
// Kept for runs without an audio device, so the volume still reads back.
float volumeWithoutDevice = 1.0f;
constexpr float kSpringStrength = 10.0f;
}  // namespace

void show(const engine::Ref<engine::SceneObject>& obj) {
    setShown(obj, true);
}
void hide(const engine::Ref<engine::SceneObject>& obj) {
    setShown(obj, false);
}
void setShown(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (engine::SceneObject* o = obj.get()) o->setActive(on);
}

void showInView(const engine::Ref<engine::SceneObject>& obj) {
    engine::SceneObject* o = obj.get();
    if (!o) return;
    o->setActive(true);
    // Always aimed back at 0: a spring sending it away may not have moved it yet.
    spring(o, 0);
}

// The comparison with 0 also decides the lookup: x = 0 may return a hidden object, while x = 500
// leaves a hidden one unfound and nothing moves.
void spring(engine::Scene& scene, const std::string& nameOrPath, float x) {
    spring(scene.find(nameOrPath, x == 0), x);
}

void spring(engine::SceneObject* obj, float x) {
    if (!obj) return;
    if (x == 0) obj->setActive(true);
    float strength = kSpringStrength;
    // A panel that already has a SpringPanel keeps its own strength; the constant serves only
    // objects without one.
    if (auto* s = obj->getComponent<engine::SpringPanel>()) strength = s->strength;
    engine::SpringPanel::begin(*obj, engine::Vec3(x, 0, 0), strength);
}

// Switches the component, not the object, so "Player" itself stays active.
void setCrosshair(engine::Scene& scene, bool on) {
    if (engine::SceneObject* p = scene.find("Player"))
        if (auto* c = p->getComponent<Crosshair>()) c->setEnabled(on);
}

void setTouchController(engine::Scene& scene, bool on) {
    if (engine::SceneObject* t = scene.find("_Touch Controller"))
        if (auto* c = t->getComponent<engine::TouchController>()) c->setEnabled(on);
}

void setGuiTexture(engine::Scene& scene, const std::string& path, bool on) {
    if (engine::SceneObject* o = scene.find(path))
        if (auto* t = o->getComponent<engine::GuiTexture>()) t->setEnabled(on);
}

void pauseAudio(engine::Scene& scene, const std::string& name) {
    if (engine::SceneObject* o = scene.find(name))
        if (auto* a = o->getComponent<engine::AudioSource>()) a->Pause();
}

void playAudio(engine::Scene& scene, const std::string& name) {
    if (engine::SceneObject* o = scene.find(name))
        if (auto* a = o->getComponent<engine::AudioSource>()) a->Play();
}

void setListenerVolume(float volume) {
    // Stored even when a device exists, and before the check, so a value set without one is not
    // lost: after setting 0 with no device, listenerVolume returns 0.
    volumeWithoutDevice = volume;
    if (auto* d = engine::AudioDevice::current()) d->setListenerVolume(volume);
}

float listenerVolume() {
    if (auto* d = engine::AudioDevice::current()) return d->listenerVolume();
    return volumeWithoutDevice;
}

void requestScene(const std::string& name) {
    if (auto* e = engine::Engine::current()) e->requestLoad(name);
}

// The scene passed in supplies the name only when there is no engine or it has no scene loaded.
std::string loadedScene(const engine::Scene& fallback) {
    if (auto* e = engine::Engine::current(); e && e->hasScene()) return e->loadedSceneName();
    return fallback.name();
}

void quit() {
    if (auto* e = engine::Engine::current()) e->requestQuit();
}

AdScript* ads() {
    return AdScript::adScript.get();
}

}  // namespace game::flow

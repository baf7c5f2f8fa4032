#include "engine/core/Engine.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

Engine::Engine() : scene_(std::make_unique<Scene>("")) {
    current_ = this;
    Time::reset();
}

Engine::~Engine() {
    scene_.reset();
    if (current_ == this) current_ = nullptr;
}

void Engine::setScene(std::unique_ptr<Scene> scene) {
    scene_.reset();  // the old scene and its routines end first
    scene_ = scene ? std::move(scene) : std::make_unique<Scene>("");
    if (onSceneLoaded) onSceneLoaded(*scene_);
}

bool Engine::loadNow(const std::string& name) {
    if (!factory_) {
        Log::error("cannot load scene \"" + name + "\": no scene loader");
        return false;
    }
    auto s = factory_(name);
    if (!s) {
        Log::error("scene \"" + name + "\" could not be loaded");
        return false;
    }
    setScene(std::move(s));
    return true;
}

const std::string& Engine::loadedSceneName() const {
    return scene_->name();
}

void Engine::frame(float realDt) {
    auto& t = Time::state();
    if (!std::isfinite(realDt) || realDt < 0) realDt = 0;
    if (realDt > maxDeltaTime) realDt = maxDeltaTime;
    t.realDeltaTime = realDt;
    t.realTime += realDt;
    t.deltaTime = realDt * t.timeScale;
    t.time += t.deltaTime;

    // 1. Input.
    if (onInput) onInput();
    Scene& s = *scene_;
    // 2. Creation.
    s.runCreation();
    // 3. Physics steps while the fixed clock is behind the game clock (none at time scale 0).
    constexpr double eps = 1e-9;
    while (t.fixedTime + t.fixedDeltaTime <= t.time + eps) {
        t.inFixedStep = true;
        s.runFixedUpdate();
        t.inFixedStep = false;
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedSteps;
    }
    // 4. Frame steps.
    s.runUpdate();
    // 5. Routines.
    s.runRoutines();
    // 6. Drawing, then the GUI pass.
    if (onRender) onRender(s);
    s.runGUI();
    // 7. Removals, then a requested scene load.
    s.endOfFrame();
    ++t.frameCount;
    if (!pendingLoad_.empty()) {
        const std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        loadNow(name);
    }
}

}  // namespace engine

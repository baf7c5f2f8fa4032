#pragma once
// F5 in a windowed run: the running scene is read again from disk (the user folder or the shipped one)
// and replaces the running one when it builds; what the reload found is shown over the game, drawn with
// the immediate GUI. After a failed reload the running scene stays and every problem stays listed until
// the next reload; a good reload says so for a few seconds.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/SceneLoader.h"

namespace app {

class SceneReload {
  public:
    // How long the line of a good reload stays up.
    static constexpr float kShownSeconds = 3.0f;

    explicit SceneReload(engine::SceneLoader& loader) : loader_(loader) {}

    // Reloads now; call it between frames. Every problem also goes to the debug log.
    const engine::ReloadResult& reload(engine::Engine& engine);
    // In the GUI pass, over everything else.
    void draw() const;

  private:
    engine::SceneLoader& loader_;
    engine::ReloadResult last_;
    std::string title_;
    float at_ = 0;
    bool any_ = false;
    // The problems as drawn: wrapped to the screen width they were wrapped for.
    mutable std::vector<std::string> wrapped_;
    mutable float wrappedFor_ = -1;
};

}  // namespace app

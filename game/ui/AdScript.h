#pragma once
// The game's advertising controller. This build has no advertising service: every request is only
// recorded, in order, so that a run's report can list what the game asked for.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace game {

class AdScript : public engine::Component {
    ENGINE_COMPONENT(AdScript)
  public:
    // The running controller (set when it is created); missing when none is in the scene.
    static inline engine::Ref<AdScript> adScript;

    void ShowTopRightBanner() { record("ShowTopRightBanner"); }
    void ShowBottomRightBanner() { record("ShowBottomRightBanner"); }
    void RemoveBanner() { record("RemoveBanner"); }
    void ShowAdOnLevelCompleteOrPause() { record("ShowAdOnLevelCompleteOrPause"); }
    void ShowAdLevelFailORExitORLoading() { record("ShowAdLevelFailORExitORLoading"); }
    void RemoveTopRightBanner() { record("RemoveTopRightBanner"); }
    void RemoveBottomRightBanner() { record("RemoveBottomRightBanner"); }

    // Every request made in this process, in order (names of the operations above).
    static std::vector<std::string>& requests();

    void awake() override;

  private:
    static void record(const char* name) { requests().emplace_back(name); }
};

}  // namespace game

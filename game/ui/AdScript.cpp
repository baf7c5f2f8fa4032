/*
 * Keeps the request log and the reference to the running controller, both shared by the whole
 * process rather than held per instance.
 */
#include "game/ui/AdScript.h"

#include "engine/core/Fields.h"

namespace game {

ENGINE_DEFINE_COMPONENT(AdScript, t) {
    t.message("ShowTopRightBanner", &AdScript::ShowTopRightBanner);
    t.message("ShowBottomRightBanner", &AdScript::ShowBottomRightBanner);
    t.message("RemoveBanner", &AdScript::RemoveBanner);
    t.message("ShowAdOnLevelCompleteOrPause", &AdScript::ShowAdOnLevelCompleteOrPause);
    t.message("ShowAdLevelFailORExitORLoading", &AdScript::ShowAdLevelFailORExitORLoading);
    t.message("RemoveTopRightBanner", &AdScript::RemoveTopRightBanner);
    t.message("RemoveBottomRightBanner", &AdScript::RemoveBottomRightBanner);
}

// The list is created on first use and returned by reference, so callers see later requests too.
std::vector<std::string>& AdScript::requests() {
    static std::vector<std::string> list;
    return list;
}

// A controller created later replaces the earlier one here.
void AdScript::awake() {
    adScript = engine::Ref<AdScript>(this);
}

}  // namespace game

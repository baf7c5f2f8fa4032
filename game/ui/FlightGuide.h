#pragma once
// The first-flight guide: an overlay that shows what the controls do, for touch (the stick, the forward
// and back zones, the three fire buttons) and for keys and pad (the player's own bindings). It comes up
// by itself on the first mission ever started (the settings key "guideShown" stays 1 after that), and
// again whenever asked: the "CONTROLS" entry of the pause panel and of the options screen send
// "ShowGuide" to its object. It waits for a tap (or Return / Space); while it is up the game clock stands
// still, and closing it gives the clock back its speed from before.
//
// It covers the screen with a shade widget of its own that takes every press, so nothing under it is
// pressed by the tap that closes it; its text is drawn in the GUI pass over the widgets.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class FlightGuide : public engine::Component {
    ENGINE_COMPONENT(FlightGuide)
  public:
    static constexpr const char* kShownKey = "guideShown";

    // Shows itself on the first mission ever (a mission scene sets it; the main menu does not).
    bool firstMission = false;

    void ShowGuide();
    void close();
    bool shown() const { return shown_; }

    // The lines of the guide: title, then a heading and its lines for each way to play.
    struct Section {
        std::string heading;
        std::vector<std::string> lines;
    };
    static std::vector<Section> sections();

    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

  private:
    engine::Ref<engine::SceneObject> shade_;
    bool shown_ = false;
    bool pendingFirst_ = false;
    int openedFrame_ = -1;  // the tap that opened it (a button) does not close it
    int closedFrame_ = -1;
    float timeScaleBefore_ = 1;
};

}  // namespace game

#pragma once
// The options screen: a widget-UI panel over the main menu or the pause panel, with five pages
// (controls, touch, HUD, graphics, sound). Its creation step builds the panel, hidden, below its own
// object (which must sit under a UIRoot); the "Options" buttons of the menus send it "Open".
//
// Every change goes through Options::set / Options::bind, so it is stored and applied at once.
// Pointer and touch press its buttons. Keyboard and pad: Up / Down (D-pad) move between rows, Left /
// Right step a value or move along a row of buttons, Return / Space (pad A) press; the back key closes
// the screen. A binding button waits for the next key (keyboard slots) or pad button or trigger (pad
// slots) and binds it, swapping with the action that had it; a pointer press elsewhere cancels the wait.
//
// The screen leaves the screen states alone: it opens over MainMenu or Pause and closes back to it. While
// it is open (and in the frame it closes) the back key is its own: AllGUI asks ownsBack() first.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Bindings.h"

namespace engine {
class UIButton;
class UIImage;
class UILabel;
}  // namespace engine

namespace game {

class OptionsMenu : public engine::Component {
    ENGINE_COMPONENT(OptionsMenu)
  public:
    int depth = 200;  // draws above the menus and the pause panel

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Buttons.
    void Open();
    void Close();
    void ShowTab(engine::SceneObject* tabButton);
    void OptionDown(engine::SceneObject* row);
    void OptionUp(engine::SceneObject* row);
    void BindSlot(engine::SceneObject* slotButton);
    void ResetBindings();
    // The first-flight guide of the scene, over this screen.
    void ShowGuide();

    bool isOpen() const;
    bool capturing() const { return capture_.active; }
    const std::string& page() const { return page_; }
    // The text a row or button shows now (tests and the run report read the screen through it).
    std::string shownValue(const std::string& key) const;
    std::string slotText(engine::Bindings::Device d, engine::Action a, int slot) const;

    // An options screen is open, or closed in this frame: the back key is not the menus' to use.
    static bool ownsBack();

  private:
    struct Row {
        std::vector<engine::Ref<engine::SceneObject>> controls;  // buttons along the row
        bool value = false;  // Left / Right step the value instead of moving along the row
    };
    struct Capture {
        bool active = false;
        engine::Bindings::Device device = engine::Bindings::Device::Key;
        engine::Action action = engine::Action::Gun;
        int slot = 0;
        long sinceFrame = 0;
        std::vector<std::string> padHeldAtStart;
    };

    void build();
    void buildControlsPage(engine::SceneObject& page);
    void buildValuePage(engine::SceneObject& page, const std::vector<std::string>& keys);
    void step(const std::string& key, int direction);
    void refresh();
    void navigate();
    void moveFocus(int dRow, int dCol);
    void showFocus();
    void listenForBinding();
    void finishCapture(const std::string& name);
    std::string valueText(const std::string& key, int value) const;
    // The value a slider shows: a volume reads 0 while its sound or music switch is off.
    int displayed(const std::string& key) const;

    engine::Ref<engine::SceneObject> panel_;
    std::vector<std::pair<std::string, engine::Ref<engine::SceneObject>>> pages_;
    std::vector<std::pair<std::string, engine::Ref<engine::UILabel>>> valueLabels_;
    // The level bar under each value: how far along its range a slider stands (empty for switches and
    // for settings that step through a list).
    std::vector<std::pair<std::string, engine::Ref<engine::UIImage>>> levelBars_;
    std::vector<engine::Ref<engine::UILabel>> slotLabels_;  // action-major, keys then pads
    engine::Ref<engine::UILabel> hint_;
    std::vector<engine::Ref<engine::SceneObject>> tabs_;
    engine::Ref<engine::SceneObject> backButton_;
    std::vector<std::pair<std::string, std::vector<Row>>> rows_;  // per page, tabs and back added around
    std::string page_ = "CONTROLS";
    int focusRow_ = 0, focusCol_ = 0;
    Capture capture_;

    static inline engine::Ref<OptionsMenu> open_;
    static inline long closedFrame_ = -1;
};

}  // namespace game

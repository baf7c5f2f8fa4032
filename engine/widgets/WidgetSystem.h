#pragma once
// The widget UI's work in the GUI pass: collect the widgets of a root, route the pointer to the topmost
// one, draw them bottom first. Also finds where to press a named widget or on-screen texture, for input
// scripts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Scene;
class UIRoot;
class UIWidget;
class UIButton;

// The primary pointer as the widgets read it: this frame's press and release, and where it is
// (pixels from the screen's bottom left).
struct PointerState {
    bool down = false;
    bool held = false;
    bool up = false;
    Vec2 position{0, 0};
};

class WidgetSystem {
  public:
    using PointerSource = std::function<PointerState()>;
    // The pointer comes from engine::Input unless a source is set (tools and tests); empty resets.
    static void setPointerSource(PointerSource source);
    static PointerState pointer();

    // The shown widgets of `root` (not those of roots nested in it), bottom first: by depth, then
    // scene order.
    static std::vector<UIWidget*> drawOrder(const UIRoot& root);
    // The topmost shown widget that takes hits at a GUI-pass point (origin top left); null if none.
    static UIWidget* hit(const UIRoot& root, const Vec2& guiPoint);
    // The button a press at `guiPoint` reaches: the one on the topmost hit widget's object or above it.
    static UIButton* buttonAt(const UIRoot& root, const Vec2& guiPoint);

    // Routes this frame's pointer, then draws (called by UIRoot in the GUI pass).
    static void run(UIRoot& root);
    static void route(UIRoot& root, const PointerState& p);
    static void draw(const UIRoot& root);

    // Lets input scripts "press" widgets and on-screen textures of the running engine's scene by name or
    // path (see findPressPoint). registerEngineComponents() does it; calling it again changes nothing.
    static void installPressResolver();

  private:
    static void refreshTree(UIRoot& root);
    // The draw order kept in the root (reused each frame).
    static const std::vector<UIWidget*>& orderOf(UIRoot& root);
    static UIWidget* hitIn(const UIRoot& root, const std::vector<UIWidget*>& order, const Vec2& guiPoint);
    static UIButton* buttonIn(const UIRoot& root, const std::vector<UIWidget*>& order, const Vec2& guiPoint);
    // True when a button was clicked (its handler may have changed what is shown).
    static bool routeIn(UIRoot& root, const std::vector<UIWidget*>& order, const PointerState& p);
    static void drawIn(const UIRoot& root, const std::vector<UIWidget*>& order);
};

// Where a script's "press" of `nameOrPath` lands: the centre (pixels from the bottom left) of the first
// shown widget or on-screen texture of that name (or path, when it holds a '/') in scene order. A widget
// is shown when its object is active, it is enabled and visible, its centre is on screen and it is not
// being moved by a spring panel. None while nothing matching is shown.
std::optional<Vec2> findPressPoint(Scene& scene, const std::string& nameOrPath);

}  // namespace engine

/*
 * Runs a root's widgets for a frame: it gathers them, sorts them by depth, routes the pointer to
 * the topmost button and draws them from the bottom up. The widget lists and draw order are kept
 * in the UIRoot and rebuilt when the widget epoch moves; the order is also rebuilt when a depth
 * changes. Routing comes before drawing, so button states and the effects of a click show in the
 * same frame. At the end, input scripts get a way to find the point that presses a named object.
 */
#include "engine/widgets/WidgetSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/gui/GuiTexture.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Draw2D.h"
#include "engine/widgets/SpringPanel.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIRoot.h"
#include "engine/widgets/UIWidget.h"

namespace engine {

namespace {

WidgetSystem::PointerSource& source() {
    static WidgetSystem::PointerSource s;
    return s;
}

// Pointer positions count y from the bottom, widget rectangles from the top: on a 720 pixel high
// screen, y 100 becomes 620.
Vec2 toGui(const Vec2& bottomLeft) {
    return {bottomLeft.x, static_cast<float>(Screen::height()) - bottomLeft.y};
}

bool shown(const UIWidget& w) {
    return w.alive() && w.enabled() && w.object().activeInHierarchy();
}

}  // namespace

// The root's widgets and buttons, gathered again only after a change that may concern a widget tree.
void WidgetSystem::refreshTree(UIRoot& root) {
    if (root.treeEpoch_ == SceneObject::widgetEpoch()) return;
    root.widgets_.clear();
    root.buttons_.clear();
    for (UIWidget* w : root.object().getComponentsInChildren<UIWidget>(true)) {
        // Widgets under a nested root belong to that root, which gathers them itself.
        if (w->root() != &root) continue;
        root.widgets_.push_back(w);
        if (auto* b = dynamic_cast<UIButton*>(w)) root.buttons_.push_back(b);
    }
    root.treeEpoch_ = SceneObject::widgetEpoch();
}

// The result refers to the vector kept in the root, so a later rebuild changes it in place under
// anyone still holding it.
const std::vector<UIWidget*>& WidgetSystem::orderOf(UIRoot& root) {
    refreshTree(root);
    auto& out = root.order_;
    auto& depths = root.orderDepths_;
    // Kept while the tree is unchanged and no shown widget's depth moved (depths are plain fields).
    if (root.orderEpoch_ == root.treeEpoch_) {
        bool same = true;
        for (std::size_t i = 0; i < out.size() && same; ++i) same = out[i]->depth == depths[i];
        if (same) return out;
    }
    out.clear();
    for (UIWidget* w : root.widgets_)
        if (w->enabled() && w->object().activeInHierarchy()) out.push_back(w);
    // The sort must be stable: widgets of equal depth keep the scene order they were gathered in.
    std::stable_sort(out.begin(), out.end(), [](UIWidget* a, UIWidget* b) { return a->depth < b->depth; });
    depths.clear();
    for (UIWidget* w : out) depths.push_back(w->depth);
    root.orderEpoch_ = root.treeEpoch_;
    return out;
}

void WidgetSystem::setPointerSource(PointerSource s) {
    source() = std::move(s);
}

PointerState WidgetSystem::pointer() {
    if (source()) return source()();
    return {Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(), Input::pointerPosition()};
}

// The const_cast only lets the cached lists in the root be refreshed. The caller gets a copy,
// which later rebuilds don't touch.
std::vector<UIWidget*> WidgetSystem::drawOrder(const UIRoot& root) {
    return orderOf(const_cast<UIRoot&>(root));
}

UIWidget* WidgetSystem::hit(const UIRoot& root, const Vec2& p) {
    return hitIn(root, orderOf(const_cast<UIRoot&>(root)), p);
}

UIWidget* WidgetSystem::hitIn(const UIRoot&, const std::vector<UIWidget*>& order, const Vec2& p) {
    // Walks the draw order backwards, so the widget drawn last is hit first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UIWidget* w = *it;
        if (!w->raycastTarget) continue;
        if (auto r = w->screenRect(); r && r->contains(p)) return w;
    }
    return nullptr;
}

UIButton* WidgetSystem::buttonAt(const UIRoot& root, const Vec2& p) {
    return buttonIn(root, orderOf(const_cast<UIRoot&>(root)), p);
}

UIButton* WidgetSystem::buttonIn(const UIRoot& root, const std::vector<UIWidget*>& order, const Vec2& p) {
    UIWidget* w = hitIn(root, order, p);
    if (!w) return nullptr;
    // A null result is kept too, so a widget without a button doesn't repeat the climb on each
    // call.
    if (w->pressEpoch_ == SceneObject::widgetEpoch()) return w->pressButton_;
    UIButton* found = nullptr;
    for (SceneObject* o = &w->object(); o && !found; o = o->parent()) {
        for (UIButton* b : o->getComponents<UIButton>())
            if (b->enabled() && b->root() == &root) {
                found = b;
                break;
            }
        // Checked after the object's own buttons, so one on the root's object still counts but
        // nothing above it does.
        if (o == &root.object()) break;
    }
    w->pressButton_ = found;
    w->pressEpoch_ = SceneObject::widgetEpoch();
    return found;
}

void WidgetSystem::route(UIRoot& root, const PointerState& p) {
    routeIn(root, orderOf(root), p);
}

bool WidgetSystem::routeIn(UIRoot& root, const std::vector<UIWidget*>& order, const PointerState& p) {
    const Vec2 at = toGui(p.position);
    UIButton* over = buttonIn(root, order, at);
    // A press away from any button stores null, so dragging onto a button and releasing there
    // doesn't click it.
    if (p.down) root.pressed_ = Ref<UIButton>(over);
    UIButton* clicked = nullptr;
    if (p.up) {
        // A click needs press and release on the same button. As the press is stored first, both
        // may arrive in one frame.
        if (over && root.pressed_.get() == over) clicked = over;
        root.pressed_.reset();
    }
    UIButton* pressed = root.pressed_.get();
    refreshTree(root);
    for (UIButton* b : root.buttons_) {
        if (!b->object().activeInHierarchy()) continue;
        // While a button is held down, no other one shows hover; the held one goes back to normal
        // when the pointer leaves it and looks pressed again on return.
        if (pressed == b && over == b && p.held)
            b->state_ = ButtonState::Pressed;
        else if (over == b && !pressed)
            b->state_ = ButtonState::Hover;
        else
            b->state_ = ButtonState::Normal;
    }
    // The handler runs after the loop because it may change the widget tree, and with it the
    // button list being walked. The state is set before the call, replacing the hover the loop has
    // just given.
    if (clicked) {
        clicked->state_ = ButtonState::Normal;
        clicked->press();
    }
    return clicked != nullptr;
}

void WidgetSystem::draw(const UIRoot& root) {
    drawIn(root, orderOf(const_cast<UIRoot&>(root)));
}

void WidgetSystem::drawIn(const UIRoot& root, const std::vector<UIWidget*>& order) {
    Draw2D& d = Draw2D::current();
    const float k = root.scale();
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    for (UIWidget* w : order) {
        if (!shown(*w)) continue;  // a handler may have hidden it this frame
        const auto r = w->screenRect();
        // Panels parked off screen (the menus' screens waiting to spring in) draw nothing.
        if (r && r->x < sw && r->x + r->w > 0 && r->y < sh && r->y + r->h > 0) w->draw(d, *r, k);
    }
}

void WidgetSystem::installPressResolver() {
    // The engine and scene are looked up on each request, so the resolver can be installed before
    // either exists.
    InputScript::addPressResolver("widgets", [](const std::string& nameOrPath) -> std::optional<Vec2> {
        Engine* e = Engine::current();
        if (!e || !e->hasScene()) return std::nullopt;
        return findPressPoint(e->scene(), nameOrPath);
    });
}

void WidgetSystem::run(UIRoot& root) {
    // One draw order serves the routing and the drawing, unless a press changed what is shown.
    const auto& order = orderOf(root);
    const std::uint64_t epoch = SceneObject::widgetEpoch();
    // A click alone is reason to fetch the order again: its handler may have changed a depth,
    // which leaves the epoch as it was. `order` may be stale here, so the first branch doesn't use
    // it.
    if (routeIn(root, order, pointer()) || epoch != SceneObject::widgetEpoch())
        drawIn(root, orderOf(root));
    else
        drawIn(root, order);
}

std::optional<Vec2> findPressPoint(Scene& scene, const std::string& nameOrPath) {
    if (nameOrPath.empty()) return std::nullopt;
    const bool byPath = nameOrPath.find('/') != std::string::npos;
    std::string path = nameOrPath;
    // A leading slash is optional: "/Menu/Play" is compared as "Menu/Play".
    if (byPath && path.front() == '/') path.erase(0, 1);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};

    // An enabled spring panel on the object or on any ancestor counts as movement.
    auto moving = [](const SceneObject& o) {
        for (const SceneObject* a = &o; a; a = a->parent())
            if (auto* s = a->getComponent<SpringPanel>(); s && s->enabled()) return true;
        return false;
    };
    auto widgetPoint = [&](const SceneObject& o) -> std::optional<Vec2> {
        // An enabled button is preferred; otherwise the first enabled widget on the object is
        // taken.
        const UIWidget* pick = o.getComponent<UIButton>();
        if (!pick || !pick->enabled()) pick = nullptr;
        if (!pick)
            for (UIWidget* w : o.getComponents<UIWidget>())
                if (w->enabled()) {
                    pick = w;
                    break;
                }
        if (!pick || !pick->root() || pick->finalAlpha() <= 0) return std::nullopt;
        const auto r = pick->screenRect();
        if (!r || !screen.contains(r->center()) || moving(o)) return std::nullopt;
        const Vec2 c = r->center();
        // Back to the pointer's convention, with y counted from the bottom.
        return Vec2(c.x, static_cast<float>(Screen::height()) - c.y);
    };

    std::optional<Vec2> found;
    scene.forEach(
        [&](SceneObject& o) {
            // Once a point is found, the remaining objects are passed over, so the first usable
            // match wins.
            if (found || !o.activeInHierarchy()) return;
            if (byPath ? o.path() != path : o.name() != nameOrPath) return;
            // A match whose widget can't be pressed doesn't end the search: its on-screen texture
            // is tried next, then later objects of the same name or path.
            if ((found = widgetPoint(o))) return;
            if (auto* t = o.getComponent<GuiTexture>(); t && t->enabled()) found = t->screenCentre();
        },
        false);
    return found;
}

}  // namespace engine

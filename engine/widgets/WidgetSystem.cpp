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

Vec2 toGui(const Vec2& bottomLeft) {
    return {bottomLeft.x, static_cast<float>(Screen::height()) - bottomLeft.y};
}

bool shown(const UIWidget& w) {
    return w.alive() && w.enabled() && w.object().activeInHierarchy();
}

}  // namespace

void WidgetSystem::setPointerSource(PointerSource s) {
    source() = std::move(s);
}

PointerState WidgetSystem::pointer() {
    if (source()) return source()();
    return {Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(), Input::pointerPosition()};
}

std::vector<UIWidget*> WidgetSystem::drawOrder(const UIRoot& root) {
    std::vector<UIWidget*> out;
    for (UIWidget* w : root.object().getComponentsInChildren<UIWidget>())
        if (w->enabled() && w->root() == &root) out.push_back(w);
    std::stable_sort(out.begin(), out.end(), [](UIWidget* a, UIWidget* b) { return a->depth < b->depth; });
    return out;
}

UIWidget* WidgetSystem::hit(const UIRoot& root, const Vec2& p) {
    const auto order = drawOrder(root);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UIWidget* w = *it;
        if (!w->raycastTarget) continue;
        if (auto r = w->screenRect(); r && r->contains(p)) return w;
    }
    return nullptr;
}

UIButton* WidgetSystem::buttonAt(const UIRoot& root, const Vec2& p) {
    UIWidget* w = hit(root, p);
    if (!w) return nullptr;
    for (SceneObject* o = &w->object(); o; o = o->parent()) {
        for (UIButton* b : o->getComponents<UIButton>())
            if (b->enabled() && b->root() == &root) return b;
        if (o == &root.object()) break;
    }
    return nullptr;
}

void WidgetSystem::route(UIRoot& root, const PointerState& p) {
    const Vec2 at = toGui(p.position);
    UIButton* over = buttonAt(root, at);
    if (p.down) root.pressed_ = Ref<UIButton>(over);
    UIButton* clicked = nullptr;
    if (p.up) {
        if (over && root.pressed_.get() == over) clicked = over;
        root.pressed_.reset();
    }
    UIButton* pressed = root.pressed_.get();
    for (UIButton* b : root.object().getComponentsInChildren<UIButton>()) {
        if (b->root() != &root) continue;
        if (pressed == b && over == b && p.held)
            b->state_ = ButtonState::Pressed;
        else if (over == b && !pressed)
            b->state_ = ButtonState::Hover;
        else
            b->state_ = ButtonState::Normal;
    }
    if (clicked) {
        clicked->state_ = ButtonState::Normal;
        clicked->press();
    }
}

void WidgetSystem::draw(const UIRoot& root) {
    Draw2D& d = Draw2D::current();
    const float k = root.scale();
    for (UIWidget* w : drawOrder(root)) {
        if (!shown(*w)) continue;  // a handler may have hidden it this frame
        if (auto r = w->screenRect()) w->draw(d, *r, k);
    }
}

void WidgetSystem::installPressResolver() {
    InputScript::addPressResolver("widgets", [](const std::string& nameOrPath) -> std::optional<Vec2> {
        Engine* e = Engine::current();
        if (!e || !e->hasScene()) return std::nullopt;
        return findPressPoint(e->scene(), nameOrPath);
    });
}

void WidgetSystem::run(UIRoot& root) {
    route(root, pointer());
    draw(root);
}

std::optional<Vec2> findPressPoint(Scene& scene, const std::string& nameOrPath) {
    if (nameOrPath.empty()) return std::nullopt;
    const bool byPath = nameOrPath.find('/') != std::string::npos;
    std::string path = nameOrPath;
    if (byPath && path.front() == '/') path.erase(0, 1);
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};

    auto moving = [](const SceneObject& o) {
        for (const SceneObject* a = &o; a; a = a->parent())
            if (auto* s = a->getComponent<SpringPanel>(); s && s->enabled()) return true;
        return false;
    };
    auto widgetPoint = [&](const SceneObject& o) -> std::optional<Vec2> {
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
        return Vec2(c.x, static_cast<float>(Screen::height()) - c.y);
    };

    std::optional<Vec2> found;
    scene.forEach(
        [&](SceneObject& o) {
            if (found || !o.activeInHierarchy()) return;
            if (byPath ? o.path() != path : o.name() != nameOrPath) return;
            if ((found = widgetPoint(o))) return;
            if (auto* t = o.getComponent<GuiTexture>(); t && t->enabled()) found = t->screenCentre();
        },
        false);
    return found;
}

}  // namespace engine

#include "game/ui/OptionsHud.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/touch/TouchController.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIRoot.h"
#include "engine/widgets/UIWidget.h"
#include "game/ui/Options.h"

namespace game {

ENGINE_DEFINE_COMPONENT(OptionsHud, t) {
    t.field("followHandedness", &OptionsHud::followHandedness);
}

namespace {

using engine::Vec2;

constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;
// Elements within a sixth of the screen of its middle keep to the middle.
constexpr float kMiddleBand = 1.0f / 6.0f;
// The smallest share of the asked scale tried when the layout does not fit, and the step down.
constexpr float kLeastScale = 0.4f;
constexpr float kScaleStep = 0.05f;
constexpr float kShadowAlpha = 0.85f;
// Room kept between elements and from the screen's edge, in reference pixels.
constexpr float kGap = 1;

float side(float p, float half) {
    if (p < -half * 2 * kMiddleBand) return -1;
    if (p > half * 2 * kMiddleBand) return 1;
    return 0;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

Vec2 OptionsHud::anchored(const Vec2& design, float width, float scale) {
    const float ax = side(design.x, kDesignWidth / 2);
    const float ay = side(design.y, kDesignHeight / 2);
    const Vec2 designEdge(ax * kDesignWidth / 2, ay * kDesignHeight / 2);
    const Vec2 screenEdge(ax * width / 2, ay * kDesignHeight / 2);
    return screenEdge + (design - designEdge) * scale;
}

bool OptionsHud::layered(std::size_t a, std::size_t b) const {
    return std::find(layered_.begin(), layered_.end(), std::make_pair(std::min(a, b), std::max(a, b))) !=
           layered_.end();
}

void OptionsHud::start() {
    originals_.clear();
    layered_.clear();
    for (engine::UIWidget* w : object().getComponentsInChildren<engine::UIWidget>(true)) {
        if (&w->object() == &object()) continue;  // the panel itself keeps its size
        Original o;
        o.widget = engine::Ref<engine::UIWidget>(w);
        o.size = w->size;
        if (auto* l = dynamic_cast<engine::UILabel*>(w)) {
            o.fontSize = l->fontSize;
            // A dark shadow under the HUD's light text, so it reads over snow and bright sky.
            l->shadow.a = std::max(l->shadow.a, kShadowAlpha);
        }
        o.child = w->object().parent() == &object();
        o.position = w->object().transform().localPosition();
        originals_.push_back(o);
    }
    // Elements drawn over one another by design (a bar over its background) stay so.
    auto designRect = [](const Original& o) {
        const Vec2 p(o.position);
        const Vec2 pivot = o.widget->pivot;
        return engine::Rect{p.x - o.size.x * pivot.x, p.y - o.size.y * pivot.y, o.size.x, o.size.y};
    };
    for (std::size_t i = 0; i < originals_.size(); ++i)
        for (std::size_t j = i + 1; j < originals_.size(); ++j)
            if (originals_[i].child && originals_[j].child &&
                overlaps(designRect(originals_[i]), designRect(originals_[j])))
                layered_.emplace_back(i, j);
    apply();
}

void OptionsHud::update() {
    const bool mirror = followHandedness && engine::TouchController::playerLayout().leftHanded;
    if (Options::get("hudScale") != scale_ || mirror != mirrored_ || engine::Screen::width() != screenW_ ||
        engine::Screen::height() != screenH_)
        apply();
}

bool OptionsHud::fits(float width, float scale) const {
    std::vector<engine::Rect> rects;
    std::vector<std::size_t> owners;
    for (std::size_t i = 0; i < originals_.size(); ++i) {
        const Original& o = originals_[i];
        if (!o.child || !o.widget) continue;
        Vec2 design(o.position);
        if (mirrored_) design.x = -design.x;
        const Vec2 at = anchored(design, width, scale);
        const Vec2 size = o.size * scale;
        const Vec2 pivot = o.widget->pivot;
        const engine::Rect r{at.x - size.x * pivot.x, at.y - size.y * pivot.y, size.x, size.y};
        if (r.x < -width / 2 + kGap || r.x + r.w > width / 2 - kGap || r.y < -kDesignHeight / 2 + kGap ||
            r.y + r.h > kDesignHeight / 2 - kGap)
            return false;
        for (std::size_t j = 0; j < rects.size(); ++j)
            if (overlaps(r, rects[j]) && !layered(owners[j], i)) return false;
        rects.push_back(r);
        owners.push_back(i);
    }
    return true;
}

void OptionsHud::apply() {
    scale_ = Options::get("hudScale");
    screenW_ = engine::Screen::width();
    screenH_ = engine::Screen::height();
    mirrored_ = followHandedness && engine::TouchController::playerLayout().leftHanded;
    // The screen's width in reference pixels: the widget tree scales by the screen's height.
    const engine::UIRoot* root = nullptr;
    for (const engine::SceneObject* o = &object(); o && !root; o = o->parent())
        root = o->getComponent<engine::UIRoot>();
    const float uiScale = root ? root->scale() : static_cast<float>(screenH_) / kDesignHeight;
    const float width = uiScale > 0 ? static_cast<float>(screenW_) / uiScale : kDesignWidth;
    const float asked = static_cast<float>(scale_) / 100.0f;
    float s = asked;
    while (s > asked * kLeastScale && !fits(width, s)) s -= asked * kScaleStep;
    applied_ = s;
    // A widget and its own children are one HUD element: the element's place (a direct child of this
    // panel) keeps to its edges; every size and font scales.
    for (const Original& o : originals_) {
        engine::UIWidget* w = o.widget.get();
        if (!w) continue;
        w->size = o.size * s;
        if (auto* l = dynamic_cast<engine::UILabel*>(w))
            l->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(o.fontSize) * s)));
        if (o.child) {
            Vec2 design(o.position);
            if (mirrored_) design.x = -design.x;
            const Vec2 at = anchored(design, width, s);
            w->object().transform().setLocalPosition(engine::Vec3(at, o.position.z));
        }
    }
}

}  // namespace game

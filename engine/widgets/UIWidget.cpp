/*
 * Turns a widget's transform, size and pivot into a screen rectangle, and its alpha and that of
 * its panels into one value. The root and the panel list are looked up once per widget epoch and
 * then reused; positions, scales and alphas are read afresh on each call.
 */
#include "engine/widgets/UIWidget.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(UIWidget, t) {
    t.field("size", &UIWidget::size);
    t.field("pivot", &UIWidget::pivot);
    t.field("depth", &UIWidget::depth);
    t.field("colour", &UIWidget::colour);
    t.field("alpha", &UIWidget::alpha);
    t.field("raycastTarget", &UIWidget::raycastTarget);
}

UIRoot* UIWidget::root() const {
    if (rootEpoch_ != SceneObject::widgetEpoch()) {
        root_ = object().getComponentInParent<UIRoot>();
        rootEpoch_ = SceneObject::widgetEpoch();
    }
    return root_;
}

Vec2 UIWidget::referencePosition() const {
    UIRoot* r = root();
    if (!r) return Vec2(transform().position());
    return Vec2(r->transform().inverseTransformPoint(transform().position()));
}

Vec2 UIWidget::referenceSize() const {
    Vec2 s = layoutSize();
    const Vec3 own = transform().lossyScale();
    // Dividing by the root's scale leaves only the scaling below it, as screenRect applies the
    // root's own scale() later. A zero root scale skips the division.
    Vec3 base(1);
    if (UIRoot* r = root()) base = r->transform().lossyScale();
    if (base.x != 0) s.x *= own.x / base.x;
    if (base.y != 0) s.y *= own.y / base.y;
    // A mirrored object has a negative scale; its rectangle still needs a positive size.
    return glm::abs(s);
}

std::optional<Rect> UIWidget::screenRect() const {
    UIRoot* r = root();
    if (!r) return std::nullopt;
    const Vec2 p = referencePosition();
    const Vec2 s = referenceSize();
    // Reference y points up but the Rect starts at its top: a centred 100 x 40 widget at (0, 0)
    // has its bottom left at (-50, -20), so (-50, 20) is converted.
    const Vec2 bottomLeft = p - pivot * s;
    const Vec2 topLeft = r->toScreen({bottomLeft.x, bottomLeft.y + s.y});
    const float k = r->scale();
    return Rect{topLeft.x, topLeft.y, s.x * k, s.y * k};
}

float UIWidget::finalAlpha() const {
    if (panelsEpoch_ != SceneObject::widgetEpoch()) {
        panels_.clear();
        const UIRoot* r = root();
        for (const SceneObject* o = &object(); o; o = o->parent()) {
            // A panel's own alpha is already the starting value below, so listing it here would
            // count it twice.
            for (UIPanel* p : o->getComponents<UIPanel>())
                if (p != this) panels_.push_back(p);
            if (r && o == &r->object()) break;
        }
        panelsEpoch_ = SceneObject::widgetEpoch();
    }
    float a = alpha;
    for (const UIPanel* p : panels_)
        if (p->enabled()) a *= p->alpha;
    return a;
}

void UIWidget::draw(Draw2D&, const Rect&, float) {}

}  // namespace engine

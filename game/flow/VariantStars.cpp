/*
 * Creates three star images in awake and colours them in start from the best results kept for a
 * run of variants. The colours are set just that once, so a result stored later doesn't show on
 * these images.
 */
#include "game/flow/VariantStars.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/widgets/UIImage.h"
#include "game/core/MissionResults.h"

namespace game {

namespace {
const engine::Vec4 kGold(1.0f, 0.82f, 0.2f, 1);
const engine::Vec4 kDim(0.3f, 0.33f, 0.38f, 0.8f);
}  // namespace

ENGINE_DEFINE_COMPONENT(VariantStars, t) {
    t.field("variant", &VariantStars::variant, {1, 30});
    t.field("count", &VariantStars::count, {1, 30});
    t.field("starSize", &VariantStars::starSize, {1, 512});
    t.field("offset", &VariantStars::offset);
    t.field("depth", &VariantStars::depth, {-1000, 1000});
}

// Takes the highest star count in the run, not a sum: variant 4 with count 3 looks at variants 4,
// 5 and 6, and bests of 1, 3 and 0 give 3.
int VariantStars::earned() const {
    int best = 0;
    for (int v = variant; v < variant + count; ++v) best = std::max(best, MissionResults::best(v).stars);
    return best;
}

void VariantStars::awake() {
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& o = scene().create("Star " + std::to_string(i + 1), &object());
        // Spacing is 1.1 star widths: at size 24 the stars sit at -26.4, 0 and 26.4 from offset.x.
        o.transform().setLocalPosition(engine::Vec3(offset.x + (i - 1) * starSize * 1.1f, offset.y, 0));
        auto* img = o.addComponent<engine::UIImage>();
        img->sprite = "icon_star";
        img->size = engine::Vec2(starSize, starSize);
        img->depth = depth;
        img->raycastTarget = false;
        stars_.emplace_back(img);
    }
}

void VariantStars::start() {
    const int n = earned();
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i)
        if (auto* s = stars_[static_cast<std::size_t>(i)].get()) s->colour = i < n ? kGold : kDim;
}

}  // namespace game

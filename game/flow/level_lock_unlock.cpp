/*
 * Rebuilds the map locks from the settings store in one pass at start and derives the stored
 * "level" number again from the status keys. The accept handler writes the "Add" key that the next
 * start reads, which is how an accepted panel stays hidden in later runs.
 */
#include "game/flow/level_lock_unlock.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/platform/Settings.h"
#include "game/flow/FlowActions.h"
#include "game/ui/AdScript.h"

namespace game {

ENGINE_DEFINE_COMPONENT(level_lock_unlock, t) {
    t.field("PrivicyPolicy", &level_lock_unlock::PrivicyPolicy);
    t.field("img1", &level_lock_unlock::img1);
    t.field("img2", &level_lock_unlock::img2);
    t.field("img3", &level_lock_unlock::img3);
    t.field("img4", &level_lock_unlock::img4);
    t.field("img5", &level_lock_unlock::img5);
    t.field("img6", &level_lock_unlock::img6);
    t.field("img7", &level_lock_unlock::img7);
    t.field("img8", &level_lock_unlock::img8);
    t.field("img9", &level_lock_unlock::img9);
    t.field("img10", &level_lock_unlock::img10);
    t.message("PrivicyAccept", &level_lock_unlock::PrivicyAccept);
}

// Numbered from 1 like the levels: i must be 1 to 10, as it is not checked.
engine::Ref<engine::SceneObject>& level_lock_unlock::lockImage(int i) {
    engine::Ref<engine::SceneObject>* all[] = {&img1, &img2, &img3, &img4, &img5,
                                               &img6, &img7, &img8, &img9, &img10};
    return *all[i - 1];
}

void level_lock_unlock::start() {
    auto& store = engine::Settings::store();
    if (store.getInt("Add", 0) == 1) {
        flow::hide(PrivicyPolicy);
        if (auto* ad = flow::ads()) ad->ShowTopRightBanner();
    }
    store.setInt("level", 1);
    // Later passes overwrite earlier ones, so the highest unlocked n decides images 2 to 10. With
    // only level 3 unlocked, "level" becomes 4, images 2 to 4 are hidden and 5 to 10 shown.
    for (int n = 1; n <= 9; ++n) {
        if (store.getString("level" + std::to_string(n) + "Status") != "unlock") continue;
        store.setInt("level", n + 1);
        // Image 1 depends on level 1's own key; higher levels leave it as it was.
        if (n == 1) flow::hide(lockImage(1));
        for (int i = 2; i <= n + 1; ++i) flow::hide(lockImage(i));
        for (int i = n + 2; i <= 10; ++i) flow::show(lockImage(i));
    }
    if (auto* ad = flow::ads()) ad->RemoveBanner();
}

void level_lock_unlock::PrivicyAccept() {
    flow::hide(PrivicyPolicy);
    engine::Settings::store().setInt("Add", 1);
    if (auto* ad = flow::ads()) ad->ShowTopRightBanner();
}

}  // namespace game

// The menus of the shipped scenes keep one look: every text on the type scale, every button a framed
// plate with its hover and pressed looks from the same family and a bold label, and every sprite and
// frame they name drawn by the engine or found among the pictures. The battle HUD is not a menu and is
// left out.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/DefaultTextures.h"
#include "engine/gui/TypeScale.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

class MenuLookTest : public rotor_test::ShippedSceneTest {};

bool inHud(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        if (p->name() == "HUD" || p->name() == "Weapon Icons" || p->name() == "Controls") return true;
    return false;
}

TEST_F(MenuLookTest, EveryMenuTextButtonAndSpriteKeepsTheOneLook) {
    for (const char* sceneName : {"main menu", "Sea", "ArabianCity", "DarkOcean 1"}) {
        SCOPED_TRACE(sceneName);
        auto s = loader->load(sceneName);
        ASSERT_NE(s, nullptr);
        engine.setScene(std::move(s));
        engine.frame(1 / 60.f);  // the options screens and result cards build their widgets
        int buttons = 0;
        engine.scene().forEach([&](engine::SceneObject& o) {
            if (inHud(o)) return;
            SCOPED_TRACE(o.path());
            for (const auto* l : o.getComponents<engine::UILabel>())
                EXPECT_TRUE(engine::type_scale::onScale(l->fontSize)) << l->fontSize;
            for (const auto* img : o.getComponents<engine::UIImage>()) {
                if (!img->sprite.empty()) {
                    EXPECT_TRUE(engine::guiTexture(img->sprite)) << img->sprite;
                }
                if (!img->frame.empty()) {
                    EXPECT_TRUE(engine::guiTexture(img->frame)) << img->frame;
                }
            }
            const auto* img = o.getComponent<engine::UIImage>();
            const auto* b = o.getComponent<engine::UIButton>();
            if (!img || !b || img->sprite.rfind("button", 0) != 0) return;
            ++buttons;
            // A chosen tab keeps its rim under the pointer and presses in like any plain button.
            const std::string family = img->sprite == "button_selected" ? "button" : img->sprite;
            EXPECT_EQ(b->hoverSprite, img->sprite + "_hover");
            EXPECT_EQ(b->pressedSprite, family + "_pressed");
            EXPECT_TRUE(engine::guiTexture(b->hoverSprite));
            EXPECT_TRUE(engine::guiTexture(b->pressedSprite));
            const engine::SceneObject* label = o.find("Label");
            if (const auto* l = label ? label->getComponent<engine::UILabel>() : nullptr) {
                EXPECT_TRUE(l->bold);
            }
        });
        EXPECT_GT(buttons, 10);
    }
}

}  // namespace

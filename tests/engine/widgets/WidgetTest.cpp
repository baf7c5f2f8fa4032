// The widget UI on tiny scenes: hit testing topmost first, buttons and their looks, layout under the
// root's reference resolution, image fill, spring panels in real time, and input-script presses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/DrawRecorder.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/widgets/SpringPanel.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIPanel.h"
#include "engine/widgets/UIRoot.h"
#include "engine/widgets/WidgetSystem.h"

using engine::Input;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace widgettest {

// The component a button's handler name reaches.
class Menu : public engine::Component {
    ENGINE_COMPONENT(Menu)
  public:
    std::vector<std::string> calls;
    void PressedPlay() { calls.push_back("PressedPlay"); }
    void PressedBack() { calls.push_back("PressedBack"); }
};

ENGINE_DEFINE_COMPONENT(Menu, t) {
    t.message("PressedPlay", &Menu::PressedPlay);
    t.message("PressedBack", &Menu::PressedBack);
}

// A second answerer of the same handler name.
class Sound : public engine::Component {
    ENGINE_COMPONENT(Sound)
  public:
    int plays = 0;
    void PressedPlay() { ++plays; }
};

ENGINE_DEFINE_COMPONENT(Sound, t) {
    t.message("PressedPlay", &Sound::PressedPlay);
}

}  // namespace widgettest

namespace {

using widgettest::Menu;

// A 1280 x 720 screen with a root of the same reference size (one reference pixel per screen pixel),
// its handler component on "UI Root", and input fed at each frame's input step.
struct UiWorld {
    engine::Engine engine;
    SceneObject* rootObject = nullptr;
    engine::UIRoot* root = nullptr;
    Menu* menu = nullptr;
    std::function<void()> input;
    engine::InputScript* script = nullptr;

    UiWorld() {
        engine::Screen::set(1280, 720);
        Input::reset();
        rootObject = &engine.scene().create("UI Root");
        root = rootObject->addComponent<engine::UIRoot>();
        menu = rootObject->addComponent<Menu>();
        engine.onInput = [this] {
            Input::beginFrame();
            if (input) input();
            input = nullptr;
            if (script) script->apply(engine::Time::frameCount());
        };
    }
    ~UiWorld() {
        Input::reset();
        engine::Time::setTimeScale(1);
    }

    // A button with an image, centred at `at` (reference pixels from the screen's centre).
    engine::UIButton& button(const std::string& name, Vec2 at, const std::string& handler,
                             SceneObject* parent = nullptr) {
        SceneObject& o = engine.scene().create(name, parent ? parent : rootObject);
        o.transform().setLocalPosition(Vec3(at, 0));
        o.addComponent<engine::UIImage>()->size = Vec2(200, 80);
        auto* b = o.addComponent<engine::UIButton>();
        b->target = rootObject;
        b->handler = handler;
        return *b;
    }
    engine::UIImage& image(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject& o = engine.scene().create(name, parent ? parent : rootObject);
        o.transform().setLocalPosition(Vec3(at, 0));
        auto* i = o.addComponent<engine::UIImage>();
        i->size = size;
        return *i;
    }

    void frame() { engine.frame(1.0f / 60.0f); }
    // A tap at a reference point: down and up within one frame.
    void tapAt(Vec2 reference) {
        const Vec2 gui = root->toScreen(reference);
        const Vec2 p(gui.x, static_cast<float>(engine::Screen::height()) - gui.y);
        input = [p] { Input::injectTap(p); };
        frame();
    }
};

TEST(WidgetTest, AShownImageOverAButtonBlocksItAHiddenOneDoesNot) {
    // A level button with a lock image on top of it, as the level select has.
    const struct {
        const char* name;
        std::function<void(engine::UIImage& lock)> setup;
        int clicks;
    } cases[] = {
        {"lock shown over the button", [](engine::UIImage&) {}, 0},
        {"lock object hidden", [](engine::UIImage& l) { l.object().setActive(false); }, 1},
        {"lock image switched off", [](engine::UIImage& l) { l.setEnabled(false); }, 1},
        {"lock takes no hits", [](engine::UIImage& l) { l.raycastTarget = false; }, 1},
        {"lock drawn below the button", [](engine::UIImage& l) { l.depth = -1; }, 1},
        {"lock elsewhere on screen",
         [](engine::UIImage& l) {
             l.object().transform().setLocalPosition({400, 0, 0});
         },
         1},
        {"lock covers only the button's left end",
         [](engine::UIImage& l) {
             l.object().transform().setLocalPosition({-150, 0, 0});
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.button("Level2", {0, 0}, "PressedPlay");
        // Later in scene order: on top at equal depth.
        engine::UIImage& lock = w.image("Lock2", {0, 0}, {100, 100});
        c.setup(lock);
        w.frame();
        w.tapAt({0, 0});
        EXPECT_EQ(static_cast<int>(w.menu->calls.size()), c.clicks);
    }
}

TEST(WidgetTest, HitTestingFindsTheTopmostWidgetByDepthThenSceneOrder) {
    UiWorld w;
    engine::UIButton& play = w.button("Play", {0, 0}, "PressedPlay");
    engine::UIButton& back = w.button("Back", {50, 0}, "PressedBack");  // overlaps Play's right part
    w.frame();
    const Vec2 overlap = w.root->toScreen({60, 0}), playOnly = w.root->toScreen({-60, 0});
    EXPECT_EQ(engine::WidgetSystem::buttonAt(*w.root, overlap), &back);
    EXPECT_EQ(engine::WidgetSystem::buttonAt(*w.root, playOnly), &play);
    play.object().getComponent<engine::UIImage>()->depth = 1;
    EXPECT_EQ(engine::WidgetSystem::buttonAt(*w.root, overlap), &play);
    // A label child of a button takes no hits, so the button under it gets the press.
    auto& caption = w.engine.scene().create("Caption", &back.object());
    caption.addComponent<engine::UILabel>()->size = Vec2(300, 300);
    EXPECT_EQ(engine::WidgetSystem::buttonAt(*w.root, w.root->toScreen({140, 0})), &back);
    // Outside every widget there is nothing.
    EXPECT_EQ(engine::WidgetSystem::hit(*w.root, {5, 5}), nullptr);
}

TEST(WidgetTest, AButtonClicksOnlyWhenPressedAndReleasedOverItAndShowsItsLooks) {
    UiWorld w;
    engine::UIButton& play = w.button("Play", {0, 0}, "PressedPlay");
    play.hoverSprite = "button_hover";
    w.frame();
    const Vec2 on(640, 360), off(640, 100);

    w.input = [&] { Input::injectPointerMove(on); };
    w.frame();
    EXPECT_EQ(play.state(), engine::ButtonState::Hover);
    EXPECT_EQ(play.currentSprite(), "button_hover");

    w.input = [&] { Input::injectPointerDown(on); };
    w.frame();
    EXPECT_EQ(play.state(), engine::ButtonState::Pressed);
    EXPECT_EQ(play.currentColour(), play.pressedColour);
    EXPECT_TRUE(w.menu->calls.empty());  // a click is on release

    w.input = [&] { Input::injectPointerMove(off); };
    w.frame();
    EXPECT_EQ(play.state(), engine::ButtonState::Normal);  // dragged off while held
    w.input = [&] { Input::injectPointerUp(off); };
    w.frame();
    EXPECT_TRUE(w.menu->calls.empty());

    // Down elsewhere and released over it: no click either.
    w.input = [&] { Input::injectPointerDown(off); };
    w.frame();
    w.input = [&] { Input::injectPointerMove(on); };
    w.frame();
    w.input = [&] { Input::injectPointerUp(on); };
    w.frame();
    EXPECT_TRUE(w.menu->calls.empty());

    w.input = [&] { Input::injectPointerDown(on); };
    w.frame();
    w.input = [&] { Input::injectPointerUp(on); };
    w.frame();
    EXPECT_EQ(w.menu->calls, std::vector<std::string>{"PressedPlay"});
    EXPECT_EQ(play.clickCount(), 1);
}

TEST(WidgetTest, AHandlerNobodyAnswersIsLoggedAndAButtonWithoutTargetDoesNothing) {
    UiWorld w;
    engine::UIButton& b = w.button("Odd", {0, 0}, "PressedNothing");
    w.frame();
    engine::Log::clearErrors();
    EXPECT_FALSE(b.press());
    ASSERT_EQ(engine::Log::errors().size(), 1u);
    EXPECT_NE(engine::Log::errors()[0].find("PressedNothing"), std::string::npos) << engine::Log::errors()[0];
    b.target.reset();
    b.handler = "PressedPlay";
    EXPECT_FALSE(b.press());
    EXPECT_TRUE(w.menu->calls.empty());
}

TEST(WidgetTest, AButtonReachesEveryAnswererOrOnlyItsTargetComponent) {
    UiWorld w;
    auto* sound = w.rootObject->addComponent<widgettest::Sound>();
    engine::UIButton& b = w.button("Play", {0, 0}, "PressedPlay");
    EXPECT_TRUE(b.press());
    EXPECT_EQ(w.menu->calls.size(), 1u);
    EXPECT_EQ(sound->plays, 1);

    b.targetComponent = sound->type().name();
    EXPECT_TRUE(b.press());
    EXPECT_EQ(w.menu->calls.size(), 1u);
    EXPECT_EQ(sound->plays, 2);

    engine::Log::clearErrors();
    b.handler = "PressedBack";  // the menu answers it, the chosen component does not
    EXPECT_FALSE(b.press());
    EXPECT_EQ(engine::Log::errors().size(), 1u);
    b.targetComponent = "NoSuchClass";
    EXPECT_FALSE(b.press());
    EXPECT_EQ(engine::Log::errors().size(), 2u);
    EXPECT_EQ(w.menu->calls.size(), 1u);
}

TEST(WidgetTest, TheRootScalesReferencePixelsToTheScreenByItsHeight) {
    const struct {
        int w, h;
        engine::Rect expected;  // a 200 x 80 widget at (100, 50) from the centre, GUI-pass pixels
    } cases[] = {
        {1280, 720, {640 + 100 - 100, 360 - 50 - 40, 200, 80}},
        {1920, 1080, {960 + 150 - 150, 540 - 75 - 60, 300, 120}},
        {800, 480, {400 + 66.667f - 66.667f, 240 - 33.333f - 26.667f, 133.333f, 53.333f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        UiWorld w;
        engine::Screen::set(c.w, c.h);
        engine::UIImage& img = w.image("Img", {100, 50}, {200, 80});
        const auto r = img.screenRect();
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->x, c.expected.x, 0.01f);
        EXPECT_NEAR(r->y, c.expected.y, 0.01f);
        EXPECT_NEAR(r->w, c.expected.w, 0.01f);
        EXPECT_NEAR(r->h, c.expected.h, 0.01f);
        engine::Screen::set(1280, 720);
    }
}

TEST(WidgetTest, ImagesDrawTheirFilledPartTintedAndFadedByTheirPanels) {
    testing_gui::DrawRecorder rec;
    UiWorld w;
    auto& panelObj = w.engine.scene().create("Panel", w.rootObject);
    panelObj.addComponent<engine::UIPanel>()->alpha = 0.5f;
    engine::UIImage& bar = w.image("Bar", {0, 0}, {200, 20}, &panelObj);
    bar.sprite = "healthbar_fill";
    bar.colour = {1, 0, 0, 1};
    const struct {
        float fill;
        engine::FillDirection dir;
        engine::Rect rect, uv;
    } cases[] = {
        {1, engine::FillDirection::LeftToRight, {540, 350, 200, 20}, {0, 0, 1, 1}},
        {0.25f, engine::FillDirection::LeftToRight, {540, 350, 50, 20}, {0, 0, 0.25f, 1}},
        {0.25f, engine::FillDirection::RightToLeft, {690, 350, 50, 20}, {0.75f, 0, 0.25f, 1}},
        {0.5f, engine::FillDirection::BottomToTop, {540, 360, 200, 10}, {0, 0.5f, 1, 0.5f}},
        {2, engine::FillDirection::LeftToRight, {540, 350, 200, 20}, {0, 0, 1, 1}},  // clamped
    };
    for (const auto& c : cases) {
        bar.fillAmount = c.fill;
        bar.fillDirection = c.dir;
        rec.clear();
        w.frame();
        const auto calls = rec.of("healthbar_fill");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FLOAT_EQ(calls[0].rect.x, c.rect.x);
        EXPECT_FLOAT_EQ(calls[0].rect.y, c.rect.y);
        EXPECT_FLOAT_EQ(calls[0].rect.w, c.rect.w);
        EXPECT_FLOAT_EQ(calls[0].rect.h, c.rect.h);
        EXPECT_FLOAT_EQ(calls[0].uv.x, c.uv.x);
        EXPECT_FLOAT_EQ(calls[0].uv.w, c.uv.w);
        EXPECT_FLOAT_EQ(calls[0].uv.y, c.uv.y);
        EXPECT_EQ(calls[0].colour, engine::Vec4(1, 0, 0, 0.5f));
    }
    // Empty: nothing drawn. Hidden panel: nothing drawn.
    bar.fillAmount = 0;
    rec.clear();
    w.frame();
    EXPECT_TRUE(rec.of("healthbar_fill").empty());
    bar.fillAmount = 1;
    panelObj.setActive(false);
    rec.clear();
    w.frame();
    EXPECT_TRUE(rec.calls.empty());
}

TEST(WidgetTest, AFramedPanelDrawsNineSlicesWithCornersAtTheirOwnSizeOnAnyScreen) {
    testing_gui::DrawRecorder rec;
    for (int height : {720, 2160}) {
        SCOPED_TRACE(height);
        UiWorld w;
        engine::Screen::set(height * 16 / 9, height);
        engine::UIImage& box = w.image("Box", {0, 0}, {1140, 680});
        box.sprite = "panel";
        rec.clear();
        w.frame();
        const auto calls = rec.of("panel");
        ASSERT_EQ(calls.size(), 9u);
        const float k = w.root->scale(), corner = 40 * k;
        // Top left corner: its own size and the texture's corner quarter; the middle takes the rest.
        EXPECT_FLOAT_EQ(calls[0].rect.w, corner);
        EXPECT_FLOAT_EQ(calls[0].rect.h, corner);
        EXPECT_FLOAT_EQ(calls[0].uv.w, 0.25f);
        EXPECT_FLOAT_EQ(calls[4].rect.w, 1140 * k - 2 * corner);
        EXPECT_FLOAT_EQ(calls[4].rect.h, 680 * k - 2 * corner);
        EXPECT_FLOAT_EQ(calls[4].uv.x, 0.25f);
        EXPECT_FLOAT_EQ(calls[4].uv.w, 0.5f);
        EXPECT_FLOAT_EQ(calls[8].rect.x + calls[8].rect.w, calls[0].rect.x + 1140 * k);
    }
    engine::Screen::set(1280, 720);
}

TEST(WidgetTest, AFramedPictureSitsInsideItsBezelWhichTakesOnlyTheImagesAlpha) {
    testing_gui::DrawRecorder rec;
    for (int height : {720, 2160}) {
        SCOPED_TRACE(height);
        UiWorld w;
        engine::Screen::set(height * 16 / 9, height);
        engine::UIImage& card = w.image("Card", {0, 0}, {210, 160});
        card.sprite = "circle";
        card.frame = "card_frame";
        card.frameInset = 3.5f;
        card.colour = engine::Vec4(0.5f, 0.5f, 0.5f, 0.8f);
        rec.clear();
        w.frame();
        const float k = w.root->scale(), in = 3.5f * k;
        const auto picture = rec.of("circle");
        const auto frame = rec.of("card_frame");
        ASSERT_EQ(picture.size(), 1u);
        ASSERT_EQ(frame.size(), 9u);
        // The picture first, inset on every side; the bezel over the whole rectangle, sliced.
        EXPECT_EQ(rec.calls.front().texture, "circle");
        const engine::Rect& full = frame[0].rect;
        EXPECT_FLOAT_EQ(picture[0].rect.x, full.x + in);
        EXPECT_FLOAT_EQ(picture[0].rect.y, full.y + in);
        EXPECT_FLOAT_EQ(picture[0].rect.w, 210 * k - 2 * in);
        EXPECT_FLOAT_EQ(picture[0].rect.h, 160 * k - 2 * in);
        EXPECT_FLOAT_EQ(frame[8].rect.x + frame[8].rect.w, full.x + 210 * k);
        EXPECT_FLOAT_EQ(frame[8].rect.y + frame[8].rect.h, full.y + 160 * k);
        EXPECT_EQ(picture[0].colour, engine::Vec4(0.5f, 0.5f, 0.5f, 0.8f));
        EXPECT_EQ(frame[4].colour, engine::Vec4(1, 1, 1, 0.8f));
    }
    engine::Screen::set(1280, 720);
}

TEST(WidgetTest, WidgetsParkedOffScreenDrawNothingAndOnesPartlyInViewDraw) {
    // A 200 x 100 image; the screen is 1280 x 720 with the root's centre at its middle.
    const struct {
        const char* name;
        Vec2 at;
        bool drawn;
    } cases[] = {
        {"in the middle", {0, 0}, true},
        {"parked right, as the menus' screens wait", {2000, 0}, false},
        {"parked left", {-2000, 0}, false},
        {"below the screen", {0, -500}, false},
        {"one pixel over the right edge", {739, 0}, true},
        {"just past the right edge", {741, 0}, false},
        {"half over the top edge", {0, 360}, true},
    };
    testing_gui::DrawRecorder rec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.image("Box", c.at, {200, 100}).sprite = "circle";
        rec.clear();
        w.frame();
        EXPECT_EQ(rec.of("circle").size(), c.drawn ? 1u : 0u);
    }
}

TEST(WidgetTest, SpringPanelsArriveInRealTimeAtTimeScaleZeroAndSwitchOff) {
    UiWorld w;
    auto& panel = w.engine.scene().create("SelectLevel", w.rootObject);
    panel.transform().setLocalPosition({2000, 0, 0});
    w.frame();
    const float scaledBefore = engine::Time::time();
    engine::Time::setTimeScale(0);  // menus run frozen
    engine::SpringPanel* s = engine::SpringPanel::begin(panel, {0, 0, 0}, 10);
    ASSERT_TRUE(s->enabled());
    float lastX = 2000;
    int frames = 0;
    while (s->enabled() && frames < 600) {
        w.frame();
        ++frames;
        const float x = panel.transform().localPosition().x;
        EXPECT_LE(x, lastX);  // closes in without overshooting
        EXPECT_GE(x, 0);
        lastX = x;
    }
    EXPECT_FALSE(s->enabled());
    EXPECT_EQ(panel.transform().localPosition(), Vec3(0));
    // Well under three seconds of real time, none of scaled time.
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 180);
    EXPECT_EQ(engine::Time::time(), scaledBefore);
    // Switched off, it stays put even when the panel is moved by something else.
    panel.transform().setLocalPosition({-2000, 0, 0});
    w.frame();
    EXPECT_EQ(panel.transform().localPosition().x, -2000);
    // Sprung again, the same component goes the other way.
    EXPECT_EQ(engine::SpringPanel::begin(panel, {2000, 0, 0}, 10), s);
    for (int i = 0; i < 600 && s->enabled(); ++i) w.frame();
    EXPECT_EQ(panel.transform().localPosition().x, 2000);
}

TEST(WidgetTest, AScriptPressWaitsUntilTheButtonIsShownThenClicksItThroughTheHitTesting) {
    engine::WidgetSystem::installPressResolver();
    UiWorld w;
    auto& panel = w.engine.scene().create("SelectLevel", w.rootObject);
    panel.transform().setLocalPosition({2000, 0, 0});  // off screen
    w.button("Play", {0, 0}, "PressedPlay", &panel);
    std::vector<std::string> errors;
    auto script = engine::InputScript::parse(
        "{\"frame\": 0, \"press\": \"UI Root/SelectLevel/Play\"}\n{\"frame\": 0, \"keys\": [\"Escape\"]}\n",
        errors);
    ASSERT_TRUE(script);
    w.script = &*script;
    for (int i = 0; i < 5; ++i) w.frame();
    EXPECT_TRUE(w.menu->calls.empty());
    ASSERT_NE(script->waitingFor(), nullptr);
    EXPECT_FALSE(Input::keyReleased("Escape"));  // the line after the press waits with it

    engine::Time::setTimeScale(0);
    engine::SpringPanel::begin(panel, {0, 0, 0}, 10);
    w.frame();
    EXPECT_TRUE(w.menu->calls.empty());  // still moving: not shown yet
    for (int i = 0; i < 300 && w.menu->calls.empty(); ++i) w.frame();
    EXPECT_EQ(w.menu->calls, std::vector<std::string>{"PressedPlay"});
    EXPECT_TRUE(script->finished());

    // A press of a button under a shown lock lands on the lock: nothing is clicked.
    w.menu->calls.clear();
    w.image("Lock", {0, 0}, {300, 300}, &panel);
    auto locked = engine::InputScript::parse("{\"frame\": 0, \"press\": \"Play\"}\n", errors);
    ASSERT_TRUE(locked);
    w.script = &*locked;
    w.frame();
    w.frame();
    EXPECT_TRUE(locked->finished());
    EXPECT_TRUE(w.menu->calls.empty());
    w.script = nullptr;
}

}  // namespace

// The trees, roots and panels the widgets keep between frames follow the scene: a cover added after the
// first frames blocks, one moved to another root no longer does, and a panel put above later fades.
TEST(WidgetTest, KeptWidgetTreesFollowWidgetsAddedAndMovedBetweenFrames) {
    UiWorld w;
    w.button("Play", {0, 0}, "PressedPlay");
    for (int i = 0; i < 3; ++i) w.frame();
    engine::UIImage& cover = w.image("Cover", {0, 0}, {300, 120});
    w.tapAt({0, 0});
    EXPECT_TRUE(w.menu->calls.empty());

    SceneObject& other = w.engine.scene().create("Other Root");
    other.addComponent<engine::UIRoot>();
    cover.object().setParent(&other);
    w.tapAt({0, 0});
    EXPECT_EQ(w.menu->calls, std::vector<std::string>{"PressedPlay"});
    EXPECT_EQ(cover.root(), other.getComponent<engine::UIRoot>());

    SceneObject& fade = w.engine.scene().create("Fade", w.rootObject);
    fade.addComponent<engine::UIPanel>()->alpha = 0.5f;
    engine::UIImage& label = w.image("Inside", {0, 0}, {10, 10});
    EXPECT_FLOAT_EQ(label.finalAlpha(), 1.0f);
    label.object().setParent(&fade);
    EXPECT_FLOAT_EQ(label.finalAlpha(), 0.5f);
}

// The root keeps its widget tree and draw order between frames: every kind of change to the widgets is
// still seen at the next frame, and objects with no widgets coming and going leave the kept tree alone.
TEST(WidgetTest, KeptDrawOrdersSeeEveryChangeToTheWidgets) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&)> change;
        std::vector<std::string> order;  // afterwards, bottom first
    };
    auto named = [](UiWorld& w, const std::string& name) { return w.engine.scene().find(name); };
    const std::vector<Case> cases = {
        {"nothing", [](UiWorld&) {}, {"Back", "Front"}},
        {"a widget added",
         [](UiWorld& w) {
             w.image("New", {0, 0}, {10, 10}).depth = 1;
         },
         {"Back", "Front", "New"}},
        {"a widget removed",
         [&](UiWorld& w) { w.engine.scene().destroy(named(w, "Back")->getComponent<engine::UIImage>()); },
         {"Front"}},
        {"an object removed", [&](UiWorld& w) { w.engine.scene().destroy(named(w, "Group")); }, {"Back"}},
        {"a parent deactivated", [&](UiWorld& w) { named(w, "Group")->setActive(false); }, {"Back"}},
        {"a widget disabled",
         [&](UiWorld& w) { named(w, "Back")->getComponent<engine::UIImage>()->setEnabled(false); },
         {"Front"}},
        {"a depth changed",
         [&](UiWorld& w) { named(w, "Back")->getComponent<engine::UIImage>()->depth = 5; },
         {"Front", "Back"}},
        {"reparented to another root",
         [&](UiWorld& w) {
             SceneObject& other = w.engine.scene().create("Other Root");
             other.addComponent<engine::UIRoot>();
             named(w, "Group")->setParent(&other);
         },
         {"Back"}},
        {"a root added between",
         [&](UiWorld& w) { named(w, "Group")->addComponent<engine::UIRoot>(); },
         {"Back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld w;
        w.image("Back", {0, 0}, {100, 100});
        SceneObject& group = w.engine.scene().create("Group", w.rootObject);
        w.image("Front", {0, 0}, {50, 50}, &group).depth = 1;
        w.frame();
        // Objects without widgets coming and going (shots, effects) keep the kept order as it is.
        const std::uint64_t epoch = SceneObject::widgetEpoch();
        SceneObject& shot = w.engine.scene().create("Shot");
        w.engine.scene().create("Trail", &shot);
        w.engine.scene().destroy(&shot);
        w.frame();
        EXPECT_EQ(SceneObject::widgetEpoch(), epoch);

        c.change(w);
        w.frame();
        std::vector<std::string> order;
        for (engine::UIWidget* x : engine::WidgetSystem::drawOrder(*w.root))
            order.push_back(x->object().name());
        EXPECT_EQ(order, c.order);
    }
}

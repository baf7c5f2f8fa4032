/*
 * Builds the options screen in code and turns clicks, keys and pad presses into changes of the
 * stored options and bindings. The widget tree is made once, hidden, when the component wakes;
 * opening and closing only switch its panel on and off. Buttons reach their handler by message
 * name, and the handler learns what to act on from an object's name: a tab, a binding slot or an
 * option row. A change of option, binding or page ends in refresh, which rewrites the widgets from
 * the values held now. Keyboard and pad come in through update, which feeds either the wait for a
 * new binding or navigate, and navigate presses the same buttons and steps the same rows as the
 * pointer.
 */
#include "game/ui/OptionsMenu.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/gui/TypeScale.h"
#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/widgets/UIButton.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "engine/widgets/UIPanel.h"
#include "game/core/GlobalEngine.h"
#include "game/flow/AllGUI.h"
#include "game/ui/FlightGuide.h"
#include "game/ui/Options.h"

namespace game {

using engine::Action;
using engine::Bindings;
using engine::Input;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using Device = Bindings::Device;
namespace type = engine::type_scale;

ENGINE_DEFINE_COMPONENT(OptionsMenu, t) {
    t.field("depth", &OptionsMenu::depth);
    // The handler strings given to button() are looked up by these names, so the two spellings
    // must stay the same.
    t.message("Open", &OptionsMenu::Open);
    t.message("Close", &OptionsMenu::Close);
    t.message("ShowTab", &OptionsMenu::ShowTab);
    t.message("OptionDown", &OptionsMenu::OptionDown);
    t.message("OptionUp", &OptionsMenu::OptionUp);
    t.message("BindSlot", &OptionsMenu::BindSlot);
    t.message("ResetBindings", &OptionsMenu::ResetBindings);
    t.message("ShowGuide", &OptionsMenu::ShowGuide);
}

namespace {

// Tab order, left to right. A name must also be a page built by build(): "CONTROLS" or a first
// entry in valuePages(). ShowTab ignores a tab without a page.
constexpr const char* kPages[] = {"CONTROLS", "TOUCH", "HUD", "GRAPHICS", "SOUND"};

// One line of a value page. The key must be known to Options, because step() ignores other names,
// and it also becomes the name of the row's object.
struct OptionRow {
    const char* key;
    const char* label;
};
// The pages made of plain option rows, in row order. The list is built at the first call and lives
// until the program ends, so references into it stay valid.
const std::vector<std::pair<std::string, std::vector<OptionRow>>>& valuePages() {
    static const std::vector<std::pair<std::string, std::vector<OptionRow>>> pages = {
        {"TOUCH",
         {{"touchLeftHanded", "HANDEDNESS"},
          {"touchSize", "CONTROL SIZE"},
          {"touchOpacity", "CONTROL OPACITY"}}},
        {"HUD", {{"hudScale", "HUD SCALE"}, {"hudRadar", "RADAR"}}},
        {"GRAPHICS",
         {{"fullscreen", "FULLSCREEN"},
          {"vsync", "VSYNC"},
          {"frameCap", "FRAME-RATE CAP"},
          {"renderScale", "RENDER SCALE"},
          {"particleDensity", "PARTICLES"}}},
        {"SOUND",
         {{"volumeMaster", "MASTER VOLUME"}, {"volumeMusic", "MUSIC"}, {"volumeEffects", "SOUND EFFECTS"}}},
    };
    return pages;
}

// Widget layout, in reference pixels of the 1280 x 720 root.
constexpr Vec2 kBox{1140, 680};
constexpr float kTabsY = 250, kFirstRowY = 185, kRowStep = 42, kBackY = -300;
const Vec4 kFocusColour{1.0f, 0.8f, 0.25f, 0.9f};

// The button's name carries the whole binding slot, such as "pad:gun:0", so one handler serves
// them all. parseSlot must be changed together with this format.
std::string slotName(Device d, Action a, int slot) {
    return std::string(d == Device::Key ? "key:" : "pad:") + Bindings::id(a) + ":" + std::to_string(slot);
}

// "key:gun:1" back into its parts.
bool parseSlot(const std::string& name, Device& d, Action& a, int& slot) {
    // Splits at the first and the last colon. In "key:gun:1" they are at 3 and 7, which gives
    // "key", "gun" and "1"; with a single colon both searches find the same place and the name is
    // refused.
    const auto c1 = name.find(':'), c2 = name.rfind(':');
    if (c1 == std::string::npos || c2 == c1) return false;
    const std::string dev = name.substr(0, c1);
    if (dev != "key" && dev != "pad") return false;
    auto action = Bindings::fromId(name.substr(c1 + 1, c2 - c1 - 1));
    if (!action) return false;
    const std::string s = name.substr(c2 + 1);
    if (s != "0" && s != "1") return false;
    // The outputs are written only after all parts have passed, so a refused name leaves the
    // caller's variables as they were.
    d = dev == "key" ? Device::Key : Device::Pad;
    a = *action;
    slot = s == "0" ? 0 : 1;
    return true;
}

void place(SceneObject& o, Vec2 p) {
    o.transform().setLocalPosition(Vec3(p, 0));
}

// Returns the component, so that the caller can set more on it (bold) or keep a Ref and rewrite
// the text later.
engine::UILabel* label(SceneObject& parent, const std::string& name, Vec2 p, Vec2 size,
                       const std::string& text, int fontSize, int depth,
                       engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    SceneObject& o = parent.scene().create(name, &parent);
    place(o, p);
    auto* l = o.addComponent<engine::UILabel>();
    l->size = size;
    l->text = text;
    l->fontSize = fontSize;
    l->alignment = align;
    l->depth = depth;
    return l;
}

// `blocks` decides whether the picture takes pointer hits. Of the pictures made through this
// helper only the shade does; the others are decoration and let the pointer through.
engine::UIImage* image(SceneObject& parent, const std::string& name, Vec2 p, Vec2 size,
                       const std::string& sprite, Vec4 colour, int depth, bool blocks) {
    SceneObject& o = parent.scene().create(name, &parent);
    place(o, p);
    auto* i = o.addComponent<engine::UIImage>();
    i->size = size;
    i->sprite = sprite;
    i->colour = colour;
    i->depth = depth;
    i->raycastTarget = blocks;
    return i;
}

// Menu keys act on release, as the keyboard binding wait does. The Return that starts a wait is
// therefore already over when the wait begins to listen.
bool anyReleased(std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [](const char* k) { return Input::keyReleased(k); });
}

}  // namespace

// ---- building ----

void OptionsMenu::awake() {
    build();
}

void OptionsMenu::onDestroy() {
    // Another menu may have registered itself since, so open_ is cleared only while it still
    // points here.
    if (open_.get() == this) open_ = {};
}

// A button that sends `handler` to this component, with itself as the argument when `withArgument`.
static SceneObject& button(OptionsMenu& menu, SceneObject& parent, const std::string& name, Vec2 p, Vec2 size,
                           const std::string& text, const std::string& handler, bool withArgument,
                           int fontSize, int depth) {
    SceneObject& o = parent.scene().create(name, &parent);
    place(o, p);
    // The focus frame: a lit edge around the button while the keyboard or pad is on it.
    SceneObject& focus = o.scene().create("Focus", &o);
    auto* f = focus.addComponent<engine::UIImage>();
    f->sprite = "focus";
    // Eight larger than the button and one depth below its face, so a rim of 4 shows on each side:
    // a 200 x 48 tab gets a 208 x 56 frame.
    f->size = size + Vec2(8);
    f->colour = kFocusColour;
    f->depth = depth;
    // The frame reaches past the button's edge and must not catch the pointer there.
    f->raycastTarget = false;
    // showFocus finds this child by the name "Focus" and is what switches it on.
    focus.setActive(false);
    auto* img = o.addComponent<engine::UIImage>();
    img->sprite = "button";
    img->size = size;
    img->depth = depth + 1;
    auto* b = o.addComponent<engine::UIButton>();
    b->target = Ref<SceneObject>(&menu.object());
    b->targetComponent = "OptionsMenu";
    b->handler = handler;
    b->hoverSprite = "button_hover";
    b->pressedSprite = "button_pressed";
    b->hoverColour = b->pressedColour = Vec4(1);  // the sprites carry the looks
    // Needed where the button's own name says what to do (tabs and binding slots). The arrows of a
    // value row are built without it and get their row as argument afterwards.
    if (withArgument) b->argument = Ref<SceneObject>(&o);
    label(o, "Label", Vec2(0), size, text, fontSize, depth + 2)->bold = true;
    return o;
}

// Runs once per menu: it appends to the lists of tabs, pages, rows and labels and does not clear
// them. The pages must be built before the closing refresh(), which indexes the slot labels
// without a size check.
void OptionsMenu::build() {
    SceneObject& p = scene().create("Panel", &object());
    panel_ = Ref<SceneObject>(&p);
    p.addComponent<engine::UIPanel>()->size = Vec2(1280, 720);
    const int d = depth;
    // Far larger than the root, so that it also covers wide screens (21:9 is 1680 across at a
    // height of 720), and blocking, so that presses beside the controls stop here.
    image(p, "Shade", Vec2(0), Vec2(4000, 4000), "white", Vec4(0, 0, 0, 0.85f), d, true);
    // Two layers of the translucent panel, so the menu under it does not show through the pages.
    for (const char* name : {"Box Under", "Box"})
        image(p, name, Vec2(0), kBox, "panel", Vec4(1), d + 1, false);
    label(p, "Title", Vec2(0, 305), Vec2(600, 50), "OPTIONS", type::kTitle, d + 2)->bold = true;

    // Five tabs of 200 at steps of 220 run from -440 to 440, centred with gaps of 20. A sixth
    // would be centred on 660, outside the box, whose edge is at 570.
    float x = -440;
    for (const char* name : kPages) {
        SceneObject& tab = button(*this, p, std::string("tab:") + name, Vec2(x, kTabsY), Vec2(200, 48), name,
                                  "ShowTab", true, type::kButton, d + 2);
        // The place in tabs_ is the focus column of the tab, so the order here must match the
        // order on screen.
        tabs_.push_back(Ref<SceneObject>(&tab));
        x += 220;
    }

    {
        SceneObject& page = scene().create("Page CONTROLS", &p);
        page.addComponent<engine::UIPanel>()->size = kBox;
        pages_.emplace_back("CONTROLS", Ref<SceneObject>(&page));
        buildControlsPage(page);
    }
    for (const auto& [name, list] : valuePages()) {
        // The prefix "Page " matters: buildValuePage cuts it off again to get the page's name.
        SceneObject& page = scene().create("Page " + name, &p);
        page.addComponent<engine::UIPanel>()->size = kBox;
        pages_.emplace_back(name, Ref<SceneObject>(&page));
        std::vector<std::string> keys;
        for (const OptionRow& r : list) keys.push_back(r.key);
        buildValuePage(page, keys);
    }

    hint_ =
        Ref<engine::UILabel>(label(p, "Hint", Vec2(-280, kBackY), Vec2(520, 40), "", type::kSmall, d + 2));
    backButton_ = Ref<SceneObject>(&button(*this, p, "Back", Vec2(300, kBackY), Vec2(220, 52), "BACK",
                                           "Close", false, type::kButton, d + 2));
    // isOpen() reads this flag, so a newly built menu counts as closed.
    p.setActive(false);
    refresh();
}

// Fills slotLabels_ in a fixed order: by action, then keyboard before pad, then slot. refresh()
// and slotText() compute their index from that order, so the loops here and the formulas there
// must change together.
void OptionsMenu::buildControlsPage(SceneObject& page) {
    const int d = depth + 2;
    std::vector<Row> rows;
    label(page, "Keys", Vec2(-95, kFirstRowY + 8), Vec2(300, 30), "KEYBOARD", type::kSmall, d);
    label(page, "Pad", Vec2(305, kFirstRowY + 8), Vec2(300, 30), "GAMEPAD", type::kSmall, d);
    // One x for each device and slot: two for the keyboard, two for the pad. The headings sit over
    // the middle of each pair (-95 and 305). More slots or devices need more entries, as c walks
    // straight through the array.
    const float slotX[] = {-170, -20, 230, 380};
    for (int i = 0; i < Bindings::kActions; ++i) {
        const Action a = static_cast<Action>(i);
        // Rows go down from 155 in steps of 42 (155, 113, 71 and so on); buttons 36 high leave a
        // gap of 6.
        const float y = kFirstRowY - 30 - kRowStep * static_cast<float>(i);
        label(page, std::string("Action ") + Bindings::id(a), Vec2(-400, y), Vec2(240, 36),
              Bindings::label(a), type::kBody, d, engine::TextAnchor::MiddleLeft);
        Row row;
        int c = 0;
        for (Device dev : {Device::Key, Device::Pad})
            for (int s = 0; s < Bindings::kSlots; ++s) {
                SceneObject& b = button(*this, page, slotName(dev, a, s), Vec2(slotX[c++], y), Vec2(140, 36),
                                        "", "BindSlot", true, type::kSmall, d);
                // The button is made with an empty text; refresh() writes the bound name through
                // this Ref.
                slotLabels_.push_back(Ref<engine::UILabel>(b.find("Label")->getComponent<engine::UILabel>()));
                row.controls.push_back(Ref<SceneObject>(&b));
            }
        rows.push_back(std::move(row));
    }
    // The row formula with the index one past the last action, so these buttons follow the list
    // whatever its length.
    const float lastY = kFirstRowY - 30 - kRowStep * Bindings::kActions;
    SceneObject& reset = button(*this, page, "Reset", Vec2(-300, lastY), Vec2(260, 40), "RESET TO DEFAULTS",
                                "ResetBindings", false, type::kSmall, d);
    SceneObject& guide = button(*this, page, "Guide", Vec2(-20, lastY), Vec2(260, 40), "FLIGHT GUIDE",
                                "ShowGuide", false, type::kSmall, d);
    // Not a value row: left and right move between the two buttons, and a press activates the one
    // in focus.
    rows.push_back(Row{{Ref<SceneObject>(&reset), Ref<SceneObject>(&guide)}, false});
    rows_.emplace_back("CONTROLS", std::move(rows));
}

// Builds one row per key and registers the rows under the page's name. That name must equal the
// one in pages_, because navigation and focus look the rows up by page_.
void OptionsMenu::buildValuePage(SceneObject& page, const std::vector<std::string>& keys) {
    const int d = depth + 2;
    std::vector<Row> rows;
    // "Page TOUCH" becomes "TOUCH": five characters are dropped.
    const std::string pageName = page.name().substr(5);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        // Rows start at 165 and are 70 apart, so the five of GRAPHICS end at -115, well above the
        // BACK button at -300.
        const float y = kFirstRowY - 20 - 70 * static_cast<float>(i);
        std::string text;
        for (const auto& [name, list] : valuePages())
            for (const OptionRow& r : list)
                if (key == r.key) text = r.label;
        // The row is named after its option key. OptionDown, OptionUp and navigate() read the key
        // back from this name, so renaming the object would cut the row off from its option.
        SceneObject& row = scene().create(key, &page);
        place(row, Vec2(0, y));
        label(row, "Name", Vec2(-250, 0), Vec2(360, 50), text, type::kBody, d,
              engine::TextAnchor::MiddleLeft);
        SceneObject& down =
            button(*this, row, "Down", Vec2(60, 0), Vec2(64, 50), "<", "OptionDown", false, type::kButton, d);
        // The value sits in a recessed well between the arrows, with its level bar along the well's foot.
        image(row, "Well", Vec2(200, 0), Vec2(196, 46), "field", Vec4(1), d, false);
        // The bar spans -18.5 to -13.5, inside the well's foot at -23. Its fill is set in
        // refresh().
        levelBars_.emplace_back(key, Ref<engine::UIImage>(image(row, "Level", Vec2(200, -16), Vec2(168, 5),
                                                                "field_fill", Vec4(1), d, false)));
        valueLabels_.emplace_back(
            key, Ref<engine::UILabel>(label(row, "Value", Vec2(200, 0), Vec2(200, 50), "", type::kBody, d)));
        SceneObject& up =
            button(*this, row, "Up", Vec2(340, 0), Vec2(64, 50), ">", "OptionUp", false, type::kButton, d);
        // The two arrows send their row, so one handler serves every option.
        for (SceneObject* b : {&down, &up})
            b->getComponent<engine::UIButton>()->argument = Ref<SceneObject>(&row);
        // Marked as a value row, so it is a single stop for the focus, and left and right change
        // the value instead of moving between the arrows.
        rows.push_back(Row{{Ref<SceneObject>(&down), Ref<SceneObject>(&up)}, true});
    }
    rows_.emplace_back(pageName, std::move(rows));
}

// ---- showing ----

bool OptionsMenu::isOpen() const {
    // Tells whether the panel itself is switched on; the state of the objects above it is not
    // considered.
    const SceneObject* p = panel_.get();
    return p && p->activeSelf();
}

// Also true for the rest of the frame in which the menu closed. Otherwise another screen that runs
// later in that frame could act on the same Back press that closed this one.
bool OptionsMenu::ownsBack() {
    const OptionsMenu* m = open_.get();
    return (m && m->isOpen()) || closedFrame_ == Input::frameNumber();
}

// page_ is kept while the menu is closed, so it opens on the page last shown, with the focus on
// that page's tab. A binding wait left over from before is dropped.
void OptionsMenu::Open() {
    SceneObject* p = panel_.get();
    if (!p) return;
    p->setActive(true);
    open_ = Ref<OptionsMenu>(this);
    capture_ = {};
    focusRow_ = 0;
    focusCol_ = 0;
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i] && tabs_[i]->name() == "tab:" + page_) focusCol_ = static_cast<int>(i);
    refresh();
}

void OptionsMenu::Close() {
    // A second Close must not stamp closedFrame_ again, or ownsBack() would claim Back in a frame
    // where nothing closed.
    if (!isOpen()) return;
    panel_->setActive(false);
    capture_ = {};
    closedFrame_ = Input::frameNumber();
    if (open_.get() == this) open_ = {};
}

void OptionsMenu::ShowTab(SceneObject* tabButton) {
    if (!tabButton || tabButton->name().rfind("tab:", 0) != 0) return;
    const std::string name = tabButton->name().substr(4);
    // An unknown name must not reach page_, since refresh() would then hide every page.
    if (std::none_of(pages_.begin(), pages_.end(), [&](const auto& p) { return p.first == name; })) return;
    page_ = name;
    capture_ = {};
    // The old focus row may not exist on the new page, so the focus returns to the tabs.
    focusRow_ = 0;
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == tabButton) focusCol_ = static_cast<int>(i);
    refresh();
}

void OptionsMenu::OptionDown(SceneObject* row) {
    if (row) step(row->name(), -1);
}

void OptionsMenu::OptionUp(SceneObject* row) {
    if (row) step(row->name(), +1);
}

// Starts the wait for a new binding; nothing is stored until finishCapture. Starting on another
// slot replaces a wait already running.
void OptionsMenu::BindSlot(SceneObject* slotButton) {
    Device d;
    Action a;
    int slot;
    if (!slotButton || !parseSlot(slotButton->name(), d, a, slot)) return;
    capture_ = {};
    capture_.active = true;
    capture_.device = d;
    capture_.action = a;
    capture_.slot = slot;
    // The press that got here may still be reported during this frame, so listening starts with
    // the next one.
    capture_.sinceFrame = Input::frameNumber();
    // Pad buttons held now, among them the one that may have pressed this slot, must not be taken
    // as the answer.
    capture_.padHeldAtStart = Bindings::padPressedNames();
    refresh();
}

void OptionsMenu::ShowGuide() {
    capture_ = {};
    // Only the first guide found is shown; a scene without one shows nothing.
    for (FlightGuide* g : scene().findObjectsOfType<FlightGuide>()) {
        g->ShowGuide();
        break;
    }
}

void OptionsMenu::ResetBindings() {
    // The wait ends before the reset, so a late key cannot overwrite a default just restored.
    capture_ = {};
    Options::resetBindings();
    refresh();
}

// ---- values ----

namespace {

// Flips the sound or music switch the way its own button does.
void flipSwitch(bool music) {
    if (AllGUI* gui = AllGUI::live()) {
        if (music)
            gui->SettingMusic();
        else
            gui->SettingSound();
        return;
    }
    // Without a live AllGUI the flag and its stored value are changed here together, so that the
    // two do not drift apart.
    bool& on = music ? GlobalEngine::musicEnable : GlobalEngine::soundEnable;
    on = !on;
    engine::Settings::store().setInt(music ? "Music" : "Sound", on ? 1 : 0);
}

// Options without a switch count as on, which lets displayed() pass their stored value through.
bool switchOn(const std::string& key) {
    if (key == "volumeMusic") return GlobalEngine::musicEnable;
    if (key == "volumeEffects") return GlobalEngine::soundEnable;
    return true;
}

}  // namespace

// The stored volume is left alone while its switch is off. Music stored at 70 and switched off
// shows 0, and shows 70 again once the switch is back on.
int OptionsMenu::displayed(const std::string& key) const {
    return switchOn(key) ? Options::get(key) : 0;
}

// Steps from the value shown, not the stored one: a volume stored at 70 but switched off goes up
// to 5, not to 75.
void OptionsMenu::step(const std::string& key, int direction) {
    if (!Options::entry(key)) return;
    // The step goes from the value held now, which another copy of the game may have changed.
    engine::Settings::store().refresh();
    const int next = Options::stepped(key, displayed(key), direction);
    if (key == "volumeMusic" || key == "volumeEffects") {
        // The slider and its switch move together: 0 is off, anything above is on.
        const bool music = key == "volumeMusic";
        // Flips only when the switch disagrees with the new value. On and going from 5 to 0: flip
        // to off. Off and going from 0 to 5: flip to on. On and going from 50 to 55, or off and
        // staying at 0: no flip.
        if ((next == 0) == switchOn(key)) flipSwitch(music);
    }
    Options::set(key, next);
    refresh();
}

// Whatever has no case of its own is shown as a percentage, so a new switch or a unit other than
// percent needs a line here.
std::string OptionsMenu::valueText(const std::string& key, int value) const {
    if (key == "touchLeftHanded") return value ? "LEFT-HANDED" : "RIGHT-HANDED";
    if (key == "hudRadar" || key == "fullscreen" || key == "vsync") return value ? "ON" : "OFF";
    if (key == "frameCap") return value == 0 ? "UNLIMITED" : std::to_string(value);
    return std::to_string(value) + " %";
}

// Reads the label rather than the store, so it gives what the last refresh() wrote; a key without
// a row gives an empty string.
std::string OptionsMenu::shownValue(const std::string& key) const {
    for (const auto& [k, l] : valueLabels_)
        if (k == key && l) return l->text;
    return {};
}

std::string OptionsMenu::slotText(Device d, Action a, int slot) const {
    // Follows the order in which buildControlsPage adds the labels. With two slots per device,
    // slot 1 of the pad for action 3 is 3 * 4 + 2 + 1 = 15.
    const std::size_t i = static_cast<std::size_t>(static_cast<int>(a) * 2 * Bindings::kSlots +
                                                   (d == Device::Pad ? Bindings::kSlots : 0) + slot);
    return i < slotLabels_.size() && slotLabels_[i] ? slotLabels_[i]->text : std::string();
}

// Rewrites pages, tabs, values, slots, hint and focus from the current state. It keeps no record
// of what changed, so it can be called after any change, also while the panel is hidden.
void OptionsMenu::refresh() {
    for (auto& [name, page] : pages_)
        if (page) page->setActive(name == page_);
    for (const auto& t : tabs_)
        if (SceneObject* tab = t.get())
            if (auto* img = tab->getComponent<engine::UIImage>()) {
                // The chosen tab keeps its lit rim under the pointer too.
                const bool chosen = tab->name() == "tab:" + page_;
                img->sprite = chosen ? "button_selected" : "button";
                // Built from the sprite just chosen: "button_selected_hover" for the open tab,
                // "button_hover" for the others.
                if (auto* b = tab->getComponent<engine::UIButton>()) b->hoverSprite = img->sprite + "_hover";
            }
    for (auto& [key, l] : valueLabels_)
        if (l) l->text = valueText(key, displayed(key));
    for (auto& [key, bar] : levelBars_) {
        const Options::Entry* e = Options::entry(key);
        if (!bar || !e) continue;
        // Only a true range gets a level. Switches have a range of 1 and options with fixed steps
        // have no even scale, so their bar stays empty.
        const bool slider = e->steps.empty() && e->hi - e->lo > 1;
        // The share of the range, not of the value: a hudScale of 100 in 75..150 fills (100 - 75)
        // / 75, a third of the bar.
        bar->fillAmount =
            slider ? static_cast<float>(displayed(key) - e->lo) / static_cast<float>(e->hi - e->lo) : 0;
    }
    for (int i = 0; i < Bindings::kActions; ++i) {
        const Action a = static_cast<Action>(i);
        int c = 0;
        for (Device dev : {Device::Key, Device::Pad})
            for (int s = 0; s < Bindings::kSlots; ++s, ++c) {
                // c runs over both devices without being reset between them, which gives the same
                // index as slotText().
                auto& l = slotLabels_[static_cast<std::size_t>(i * 2 * Bindings::kSlots + c)];
                if (!l) continue;
                const bool waiting =
                    capture_.active && capture_.device == dev && capture_.action == a && capture_.slot == s;
                const std::string& name = Bindings::slots(dev, a)[s];
                l->text = waiting ? "..." : name.empty() ? "-" : name;
            }
    }
    if (hint_) {
        hint_->text = !capture_.active ? ""
                      : capture_.device == Device::Key
                          ? std::string("Press a key for ") + Bindings::label(capture_.action)
                          : std::string("Press a pad button for ") + Bindings::label(capture_.action);
    }
    // Comes last because a change of page also changes which controls can hold the focus.
    showFocus();
}

// ---- keyboard, pad and the binding wait ----

void OptionsMenu::update() {
    // A switch turned on elsewhere (the menu's own buttons) while its slider sits at 0 would stay
    // unheard: the slider goes back to full.
    for (const char* key : {"volumeMusic", "volumeEffects"})
        if (switchOn(key) && Options::get(key) == 0) {
            // Reached while the menu is closed too, as the switch can change then. step() does not
            // leave a volume at 0 with its switch on, so this does not undo a slider moved down to
            // 0.
            Options::set(key, 100);
            refresh();
        }
    if (!isOpen()) return;
    if (capture_.active) {
        // The wait takes all input: arrows, Return or Back pressed now must not move the focus or
        // close the menu.
        listenForBinding();
        return;
    }
    navigate();
}

void OptionsMenu::listenForBinding() {
    if (Input::frameNumber() <= capture_.sinceFrame) return;
    if (Input::pointerDown()) {  // a press anywhere else lets go of the wait
        capture_ = {};
        refresh();
        return;
    }
    if (capture_.device == Device::Key) {
        // The first key released is bound. Escape has no special case for a keyboard slot; a
        // pointer press is what ends this wait without binding.
        const auto& released = Input::keysReleased();
        if (!released.empty()) finishCapture(released.front());
        return;
    }
    if (Input::keyReleased("Escape")) {  // waiting for the pad, the keyboard's Escape gives up
        capture_ = {};
        refresh();
        return;
    }
    // A reference, so that names dropped below stay dropped in later frames. A button held at the
    // start is ignored until it is let go, then leaves the list, and its next press is bound.
    auto& held = capture_.padHeldAtStart;
    const std::vector<std::string> now = Bindings::padPressedNames();
    // A trigger already pulled when the wait began counts once let go and pulled again.
    std::erase_if(held,
                  [&](const std::string& n) { return std::find(now.begin(), now.end(), n) == now.end(); });
    for (const std::string& n : now)
        if (std::find(held.begin(), held.end(), n) == held.end()) {
            finishCapture(n);
            return;
        }
}

// The wait is copied and cleared first, so refresh() no longer draws the slot as waiting. `name`
// must not refer into capture_, which the reset empties. All slots are redrawn because binding may
// swap a name out of another one.
void OptionsMenu::finishCapture(const std::string& name) {
    const Capture c = capture_;
    capture_ = {};
    Options::bind(c.device, c.action, c.slot, name);
    refresh();
}

void OptionsMenu::navigate() {
    using engine::PadButton;
    // Back is handled first and ends the frame's navigation, so nothing is stepped or pressed in a
    // menu that has just closed.
    if (Input::backPressed()) {
        Close();
        return;
    }
    // Rows move before the rest is evaluated, so a press in the same frame acts on the row just
    // reached.
    if (anyReleased({"Up"}) || Input::padPressed(PadButton::DPadUp)) moveFocus(-1, 0);
    if (anyReleased({"Down"}) || Input::padPressed(PadButton::DPadDown)) moveFocus(+1, 0);
    const bool left = anyReleased({"Left"}) || Input::padPressed(PadButton::DPadLeft);
    const bool right = anyReleased({"Right"}) || Input::padPressed(PadButton::DPadRight);
    const bool press = anyReleased({"Return", "Space"}) || Input::padPressed(PadButton::A);

    // Rows: the tabs, the page's rows, then BACK.
    const std::vector<Row>* pageRows = nullptr;
    for (const auto& [name, rows] : rows_)
        if (name == page_) pageRows = &rows;
    const int pageCount = pageRows ? static_cast<int>(pageRows->size()) : 0;
    // Row 0 is the tabs, 1 to pageCount are the page's rows and pageCount + 1 is BACK. SOUND has
    // three rows, so BACK is row 4 there.
    const bool onPage = focusRow_ >= 1 && focusRow_ <= pageCount;
    if (onPage && (*pageRows)[static_cast<std::size_t>(focusRow_ - 1)].value) {
        const Row& row = (*pageRows)[static_cast<std::size_t>(focusRow_ - 1)];
        // The arrows are children of the row object, whose name is the option key.
        SceneObject* rowObject = row.controls.front() ? row.controls.front()->parent() : nullptr;
        if (rowObject && (left || right)) step(rowObject->name(), right ? +1 : -1);
        // A press counts as one step up, which flips a switch and takes an option with fixed steps
        // round to its next value.
        if (rowObject && press) step(rowObject->name(), +1);
        return;
    }
    if (left) moveFocus(0, -1);
    if (right) moveFocus(0, +1);
    if (!press) return;
    SceneObject* target = nullptr;
    if (focusRow_ == 0 && focusCol_ < static_cast<int>(tabs_.size()))
        target = tabs_[static_cast<std::size_t>(focusCol_)].get();
    else if (onPage)
        target = (*pageRows)[static_cast<std::size_t>(focusRow_ - 1)]
                     .controls[static_cast<std::size_t>(focusCol_)]
                     .get();
    else
        target = backButton_.get();
    // Goes through the button itself, so keyboard and pad run the same handler with the same
    // argument as a click.
    if (target)
        if (auto* b = target->getComponent<engine::UIButton>()) b->press();
}

// Moves the focus without wrapping round. On the tabs it moves only the frame; the page changes
// when the tab is pressed.
void OptionsMenu::moveFocus(int dRow, int dCol) {
    int pageCount = 0;
    const std::vector<Row>* pageRows = nullptr;
    for (const auto& [name, rows] : rows_)
        if (name == page_) pageRows = &rows;
    if (pageRows) pageCount = static_cast<int>(pageRows->size());
    // The page's rows plus the tabs and BACK.
    const int rowCount = pageCount + 2;
    focusRow_ = std::clamp(focusRow_ + dRow, 0, rowCount - 1);
    // BACK and value rows keep this width of one, so the focus column becomes 0 on them.
    int width = 1;
    if (focusRow_ == 0)
        width = static_cast<int>(tabs_.size());
    else if (focusRow_ <= pageCount && !(*pageRows)[static_cast<std::size_t>(focusRow_ - 1)].value)
        width = static_cast<int>((*pageRows)[static_cast<std::size_t>(focusRow_ - 1)].controls.size());
    // The column is cut to the new row's width: coming down from tab 4 to a row of four binding
    // slots lands on 3. The inner max keeps the upper bound from falling below 0, which std::clamp
    // does not allow.
    focusCol_ = std::clamp(focusCol_ + dCol, 0, std::max(width - 1, 0));
    showFocus();
}

void OptionsMenu::showFocus() {
    // Every focus frame off, then the one of the control in focus on (a value row lights both arrows).
    std::vector<SceneObject*> lit;
    const std::vector<Row>* pageRows = nullptr;
    for (const auto& [name, rows] : rows_)
        if (name == page_) pageRows = &rows;
    const int pageCount = pageRows ? static_cast<int>(pageRows->size()) : 0;
    if (focusRow_ == 0 && focusCol_ < static_cast<int>(tabs_.size())) {
        lit.push_back(tabs_[static_cast<std::size_t>(focusCol_)].get());
    } else if (focusRow_ >= 1 && focusRow_ <= pageCount) {
        const Row& row = (*pageRows)[static_cast<std::size_t>(focusRow_ - 1)];
        if (row.value) {
            for (const auto& c : row.controls) lit.push_back(c.get());
        } else if (focusCol_ < static_cast<int>(row.controls.size())) {
            lit.push_back(row.controls[static_cast<std::size_t>(focusCol_)].get());
        }
    } else {
        lit.push_back(backButton_.get());
    }
    auto setFocus = [&](SceneObject* control) {
        if (!control) return;
        // "Focus" is the child made by button(); a control without one is skipped.
        if (SceneObject* f = control->find("Focus"))
            f->setActive(std::find(lit.begin(), lit.end(), control) != lit.end());
    };
    for (const auto& t : tabs_) setFocus(t.get());
    setFocus(backButton_.get());
    // Walks the rows of every page, not just the open one, so a frame lit on the page just left
    // goes out as well.
    for (const auto& [name, rows] : rows_)
        for (const Row& r : rows)
            for (const auto& c : r.controls) setFocus(c.get());
}

}  // namespace game

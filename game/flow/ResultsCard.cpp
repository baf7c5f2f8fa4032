/*
 * Builds a two-column card of labels in awake, then rewrites their text from the current mission
 * results. With showStars set, the left column opens with three star images and ends with the best
 * and new-best lines; the right column holds accuracy above kills. Both awake and update go
 * through fill, which compares a key made from the results with the last one and leaves the labels
 * alone when nothing changed. fill indexes the weapon and kill labels directly, so awake has to
 * create them all before its first call.
 */
#include "game/flow/ResultsCard.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/gui/TypeScale.h"
#include "engine/widgets/UIImage.h"
#include "engine/widgets/UILabel.h"
#include "game/core/MissionResults.h"
#include "game/flow/ReplayWatch.h"

namespace game {

namespace {

using mission::EnemyKind;
using mission::Weapon;

constexpr int kFontSize = engine::type_scale::kBody;
constexpr float kColumnX = 215;  // the two columns' centres, either side of the panel's middle
// Centred on -215 and 215, the columns span -415 to -15 and 15 to 415, which leaves a gap of 30
// between them.
constexpr float kColumnWidth = 400;
constexpr float kRow = 34;
const engine::Vec4 kGold(1.0f, 0.82f, 0.2f, 1);
const engine::Vec4 kDim(0.35f, 0.38f, 0.42f, 0.9f);
const engine::Vec4 kText(0.92f, 0.95f, 1.0f, 1);
const engine::Vec4 kHeading(0.6f, 0.78f, 1.0f, 1);

// An absent share gives "-", so no figure reads differently from a real 0%. Otherwise it rounds to
// the nearest whole percent: 0.666 gives "67%".
std::string percent(const std::optional<float>& share) {
    if (!share) return "-";
    return std::to_string(static_cast<int>(std::lround(*share * 100))) + "%";
}

}  // namespace

ENGINE_DEFINE_COMPONENT(ResultsCard, t) {
    t.field("showStars", &ResultsCard::showStars);
    t.field("offsetY", &ResultsCard::offsetY, {-1000, 1000});
    t.field("depth", &ResultsCard::depth, {-1000, 1000});
    t.message("PressedWatch", &ResultsCard::PressedWatch);
}

// A press before the outcome settles is dropped, not kept for later.
void ResultsCard::PressedWatch() {
    // Only once the outcome has settled (the panel's other buttons wait for that too).
    if (MissionResults::settled()) ReplayWatch::request();
}

// Rounds to whole tenths before splitting, so a carry reaches the minutes: 59.96 becomes 600
// tenths and reads "1:00.0", never "0:60.0". 125.3 is 1253 tenths: 2 minutes, 5 seconds, 3 tenths.
// Negative times read as zero.
std::string ResultsCard::clockText(float seconds) {
    const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}

// Adds offsetY itself, so callers pass positions relative to the card's middle. Each label also
// joins labels_, which makes creation order the order lines() reports. The plain text colour is
// set here; headings override it afterwards.
engine::UILabel* ResultsCard::label(const std::string& name, float x, float y, float width, int fontSize) {
    engine::SceneObject& o = scene().create(name, &object());
    o.transform().setLocalPosition(engine::Vec3(x, y + offsetY, 0));
    auto* l = o.addComponent<engine::UILabel>();
    l->size = engine::Vec2(width, kRow);
    l->fontSize = fontSize;
    l->alignment = engine::TextAnchor::MiddleLeft;
    l->depth = depth;
    l->colour = kText;
    labels_.emplace_back(l);
    return l;
}

void ResultsCard::awake() {
    const float left = -kColumnX, right = kColumnX;
    float y = 150;
    if (showStars) {
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& o = scene().create("Star " + std::to_string(i + 1), &object());
            // Centres fall at -295, -215 and -135, so the middle star sits on the column's centre.
            o.transform().setLocalPosition(engine::Vec3(left - 80 + 80.0f * i, y + offsetY, 0));
            auto* img = o.addComponent<engine::UIImage>();
            img->sprite = "icon_star";
            img->size = engine::Vec2(72, 72);
            img->depth = depth;
            img->raycastTarget = false;
            stars_.emplace_back(img);
        }
        // Makes room for the star row: the time label moves from 150 down to 80, while a card
        // without stars starts its text at 150.
        y -= 70;
    }
    time_ = label("Time", left, y, kColumnWidth, kFontSize);
    health_ = label("Health Left", left, y - kRow, kColumnWidth, kFontSize);
    if (showStars) {
        best_ = label("Best", left, y - 2 * kRow, kColumnWidth, kFontSize);
        newBest_ = label("New Best", left, y - 3 * kRow, kColumnWidth, kFontSize);
        newBest_->colour = kGold;
        newBest_->bold = true;
    }

    y = 170;
    accuracyTitle_ = label("Accuracy", right, y, kColumnWidth, kFontSize);
    accuracyTitle_->colour = kHeading;
    for (int w = 0; w < mission::kWeapons; ++w)
        weapons_.emplace_back(
            label("Accuracy " + std::to_string(w + 1), right, y - kRow * (w + 1), kColumnWidth, kFontSize));
    // Four rows plus a gap of 10 take y from 170 to 24. That fits the accuracy title and three
    // weapon rows; a fourth weapon would run into the kills title.
    y -= kRow * 4 + 10;
    killsTitle_ = label("Kills", right, y, kColumnWidth, kFontSize);
    killsTitle_->colour = kHeading;
    // Two kinds a row.
    for (int k = 0; k < mission::kEnemyKinds; ++k)
        kills_.emplace_back(label("Kills " + std::to_string(k + 1),
                                  right - kColumnWidth / 4 + (k % 2) * kColumnWidth / 2,
                                  y - kRow * (1 + k / 2), kColumnWidth / 2, kFontSize));
    for (auto& k : kills_)
        if (k) k->size.x = kColumnWidth / 2;
    // Fills at once, so the labels have text before the first update.
    fill(MissionResults::current());
}

void ResultsCard::update() {
    // The card is up while its panel is: it follows the results until they settle.
    fill(MissionResults::current());
}

void ResultsCard::fill(const MissionResult& r) {
    std::string line = clockText(r.time);
    // A par of zero or less means there is none to show, so the suffix is left off.
    if (r.par > 0) line += "   PAR " + clockText(r.par);
    const std::string timeText = "TIME " + line;
    const std::string healthText =
        "HEALTH LEFT " + std::to_string(static_cast<int>(std::floor(r.healthLeft * 100 + 0.5f))) + "%";
    // Only what shows decides whether the labels change.
    std::string key = timeText + healthText + std::to_string(r.stars) + std::to_string(r.bestStars) +
                      (r.newBest() ? "!" : "") + std::to_string(r.tally.totalKills());
    for (int w = 0; w < mission::kWeapons; ++w)
        key += "," + std::to_string(r.tally.shots[w]) + "/" + std::to_string(r.tally.hits[w]);
    // The key always contains "TIME", so it can't equal the initially empty shown_ and the first
    // fill always writes the labels. A new value shown on the card needs a part in the key, or a
    // change in it alone won't appear.
    if (key == shown_) return;
    shown_ = key;

    if (time_) time_->setText(timeText);
    if (health_) health_->setText(healthText);
    // With 2 stars earned, indexes 0 and 1 turn gold and 2 stays dim. A card without stars has an
    // empty list here.
    for (std::size_t i = 0; i < stars_.size(); ++i)
        if (stars_[i]) stars_[i]->colour = static_cast<int>(i) < r.stars ? kGold : kDim;
    // best_ and newBest_ are only created with showStars, so the other card skips both blocks.
    if (best_) {
        std::string b = "BEST " + std::to_string(r.bestStars) + (r.bestStars == 1 ? " STAR" : " STARS");
        if (r.bestTime) b += "   " + clockText(*r.bestTime);
        if (r.bestAccuracy) b += "   " + percent(r.bestAccuracy);
        best_->setText(b);
    }
    if (newBest_) {
        std::string n;
        // Joins just the records that were beaten: stars and accuracy without time give "NEW BEST:
        // STARS, ACCURACY". With no new best the text is set empty, which clears an earlier one.
        if (r.newBest()) {
            n = "NEW BEST";
            std::string what;
            if (r.newBestStars) what += "STARS";
            if (r.newBestTime) what += std::string(what.empty() ? "" : ", ") + "TIME";
            if (r.newBestAccuracy) what += std::string(what.empty() ? "" : ", ") + "ACCURACY";
            n += ": " + what;
        }
        newBest_->setText(n);
    }
    if (accuracyTitle_) accuracyTitle_->setText("ACCURACY " + percent(r.accuracy()));
    for (int w = 0; w < mission::kWeapons; ++w) {
        const auto weapon = static_cast<Weapon>(w);
        if (weapons_[w])
            weapons_[w]->setText(std::string(mission::displayName(weapon)) + "  " +
                                 std::to_string(r.tally.hits[w]) + "/" + std::to_string(r.tally.shots[w]) +
                                 "  " + percent(r.accuracyOf(weapon)));
    }
    if (killsTitle_) killsTitle_->setText("KILLS " + std::to_string(r.tally.totalKills()));
    // The kinds killed, in their order; the rest of the slots stay empty.
    std::size_t slot = 0;
    // Packs the kinds with kills into the first slots: counts of 2, 0 and 1 fill slots 0 and 1 and
    // skip the middle kind. slot never passes k, so it stays inside kills_, which has one label
    // per kind.
    for (int k = 0; k < mission::kEnemyKinds; ++k) {
        if (r.tally.kills[k] == 0) continue;
        if (kills_[slot])
            kills_[slot]->setText(std::string(mission::displayName(static_cast<EnemyKind>(k))) + " " +
                                  std::to_string(r.tally.kills[k]));
        ++slot;
    }
    // Clears the slots left over, so a name from an earlier fill can't linger.
    for (; slot < kills_.size(); ++slot)
        if (kills_[slot]) kills_[slot]->setText("");
}

// Goes through labels in creation order and skips empty ones, such as unused kill slots.
std::vector<std::string> ResultsCard::lines() const {
    std::vector<std::string> out;
    for (const auto& l : labels_)
        if (l && !l->text.empty()) out.push_back(l->text);
    return out;
}

}  // namespace game

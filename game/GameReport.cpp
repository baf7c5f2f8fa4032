/*
 * Builds JSON snapshots of a running game from four sources: the static mission fields, the live
 * screen controller, the mission results and the advertising requests. Each report reads its
 * source when called and returns a value of its own, so a report already taken does not follow
 * later changes. The one thing kept here between calls is the screen state namer, which
 * registerGameComponents() installs; until then a screen report carries the state number alone.
 */
#include "game/GameReport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Texture.h"
#include "game/core/Countdownmissile.h"
#include "game/core/GlobalEngine.h"
#include "game/core/GlobalGameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/MissionResults.h"
#include "game/ui/AdScript.h"

namespace game {
namespace {

// A function-local static is built on first use, so it is ready however early the namer is set. It
// starts empty, and callers get a reference, so that setScreenStateNamer() can assign to it.
ScreenStateNamer& namer() {
    static ScreenStateNamer n;
    return n;
}

// A missing texture becomes JSON null, so its key stays in the report.
nlohmann::json textureName(const std::shared_ptr<engine::Texture>& t) {
    if (!t) return nullptr;
    return t->name();
}

nlohmann::json table(const GlobalGameState::LevelTable& t) {
    return nlohmann::json(std::vector<int>(t.begin(), t.end()));
}

}  // namespace

nlohmann::json reportMission() {
    nlohmann::json m = nlohmann::json::object();
    m["soundEnable"] = GlobalEngine::soundEnable;
    m["musicEnable"] = GlobalEngine::musicEnable;
    m["maxLevel"] = GlobalEngine::maxLevel;
    m["currentScene"] = GlobalEngine::currentScene;

    m["maxHealth"] = GlobalGameState::maxHealth;
    m["myhealth"] = GlobalGameState::myhealth;
    m["g_bulletCount"] = table(GlobalGameState::g_bulletCount);
    m["g_missileCount"] = table(GlobalGameState::g_missileCount);
    m["g_guideMissileCount"] = table(GlobalGameState::g_guideMissileCount);
    m["c_bulletCount"] = GlobalGameState::c_bulletCount;
    m["c_missileCount"] = GlobalGameState::c_missileCount;
    m["c_guideMissileCount"] = GlobalGameState::c_guideMissileCount;
    m["healthbarBG"] = textureName(GlobalGameState::healthbarBG);
    m["healthbarHat"] = textureName(GlobalGameState::healthbarHat);

    m["enemyCount"] = Level_Manager::enemyCount;

    m["Countdownmissile"] = {
        {"maxHealth", Countdownmissile::maxHealth},
        {"myhealth", Countdownmissile::myhealth},
        {"c_bulletCount", Countdownmissile::c_bulletCount},
        {"c_meddiummissilecount", Countdownmissile::c_meddiummissilecount},
        {"c_meddiumguidemissilecount", Countdownmissile::c_meddiumguidemissilecount},
        {"healthbarBG", textureName(Countdownmissile::healthbarBG)},
        {"healthbarHat", textureName(Countdownmissile::healthbarHat)},
    };
    return m;
}

void setScreenStateNamer(ScreenStateNamer n) {
    namer() = std::move(n);
}

nlohmann::json reportScreen() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine || !engine->hasScene()) return nullptr;
    // The screen controller is found by its class name, so the report does not depend on the screen
    // code; the first active one in scene order is the live one.
    const engine::Component* controller = nullptr;
    // The walk is not cut short: once a controller is found, the lambda returns at once for the
    // remaining objects, which keeps the first match.
    engine->scene().forEach(
        [&](engine::SceneObject& o) {
            if (controller || !o.activeInHierarchy()) return;
            if (const engine::Component* c = o.getComponent("AllGUI"); c && c->enabled()) controller = c;
        },
        false);
    if (!controller) return nullptr;
    // Without a registered "currentState" field the whole report is null, just as without a
    // controller.
    const engine::FieldInfo* field = controller->type().findField("currentState");
    if (!field) return nullptr;
    nlohmann::json state = field->write(*controller);
    nlohmann::json out = {{"currentState", state}};
    // The integer test comes before get<int>(), which throws on a value such as a string. An empty
    // name is left out, so state 3 without a name gives just {"currentState": 3}.
    if (namer() && state.is_number_integer()) {
        const std::string name = namer()(state.get<int>());
        if (!name.empty()) out["stateName"] = name;
    }
    return out;
}

nlohmann::json reportResults() {
    if (!MissionResults::started()) return nullptr;
    const MissionResult r = MissionResults::current();
    // An empty optional turns into null, so the key remains. Both branches are spelled as json
    // because the conditional needs one common type.
    auto optional = [](const std::optional<float>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    nlohmann::json shots = nlohmann::json::object(), hits = nlohmann::json::object();
    // The loop number serves as both enum value and tally index, so the Weapon values must run
    // from 0 to kWeapons - 1 in the order of the tallies. Two weapons with the same key would
    // overwrite each other.
    for (int w = 0; w < mission::kWeapons; ++w) {
        const std::string key(mission::reportKey(static_cast<mission::Weapon>(w)));
        shots[key] = r.tally.shots[w];
        hits[key] = r.tally.hits[w];
    }
    nlohmann::json kills = nlohmann::json::object();
    for (int k = 0; k < mission::kEnemyKinds; ++k)
        kills[std::string(mission::reportKey(static_cast<mission::EnemyKind>(k)))] = r.tally.kills[k];
    // cleared() is asked first; what is neither cleared nor failed reads "none".
    const char* outcome =
        r.cleared() ? "cleared" : (r.outcome == MissionResult::Outcome::Failed ? "failed" : "none");
    return {
        {"outcome", outcome},
        {"variant", r.variant},
        {"time", r.time},
        {"par", r.par},
        {"healthLeft", r.healthLeft},
        {"stars", r.stars},
        {"shots", shots},
        {"hits", hits},
        {"accuracy", optional(r.accuracy())},
        {"kills", kills},
        {"damageTaken", r.tally.damageTaken},
        {"bestStars", r.bestStars},
        {"bestTime", optional(r.bestTime)},
        {"bestAccuracy", optional(r.bestAccuracy)},
        {"newBest", r.newBest()},
    };
}

nlohmann::json reportAds() {
    return AdScript::requests();
}

}  // namespace game

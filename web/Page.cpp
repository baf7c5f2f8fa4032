#include "web/Page.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/Report.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/touch/TouchController.h"
#include "game/bot/PilotBot.h"

namespace web {

namespace {

std::function<bool()>& loopStep() {
    static std::function<bool()> step;
    return step;
}

engine::Engine* pageEngine = nullptr;
const std::vector<std::string>* pageWatch = nullptr;
std::string answer;  // the last hook's answer, alive until the next call

// Frame times as the page sees them, for the frame-time benchmark: the game's own step, and the time
// from one animation frame to the next (which includes the browser's drawing of the last one).
struct FrameStats {
    long frames = 0;
    double stepMs = 0, intervalMs = 0, lastStart = -1;
};
FrameStats stats;

void frame() {
    const double start = emscripten_get_now();
    if (stats.lastStart >= 0) stats.intervalMs += start - stats.lastStart;
    stats.lastStart = start;
    const bool go = loopStep()();
    stats.stepMs += emscripten_get_now() - start;
    ++stats.frames;
    if (go) return;
    emscripten_cancel_main_loop();
    EM_ASM({
        if (Module.rotorEnded) Module.rotorEnded();
    });
}

}  // namespace

void runMainLoop(std::function<bool()> step) {
    loopStep() = std::move(step);
    // 0: at the browser's animation-frame rate; true: leave this stack as it is (it stays alive).
    emscripten_set_main_loop(frame, 0, true);
    __builtin_unreachable();
}

void setPageEngine(engine::Engine* engine, const std::vector<std::string>* watch) {
    pageEngine = engine;
    pageWatch = watch;
}

}  // namespace web

// clang-format off
EM_JS(int, rotorstorm_open_in_new_tab_js, (const char* url), {
    return Module.rotorOpenUrl ? Module.rotorOpenUrl(UTF8ToString(url)) : 0;
});
// clang-format on

extern "C" {

int rotorstorm_open_in_new_tab(const char* url) {
    return rotorstorm_open_in_new_tab_js(url);
}

// The report of the running game (the same JSON as --report), for the page's test hook.
EMSCRIPTEN_KEEPALIVE const char* rotorstorm_report() {
    using namespace web;
    if (!pageEngine) return "null";
    static const std::vector<std::string> none;
    answer = app::buildReport(*pageEngine, engine::Time::frameCount(), pageWatch ? *pageWatch : none).dump();
    return answer.c_str();
}

// Where a press on the widget or on-screen texture `path` lands: [x, y] in drawable pixels, origin at
// the bottom left, or null when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* rotorstorm_where(const char* path) {
    using namespace web;
    const std::optional<engine::Vec2> at = engine::InputScript::resolvePress(path ? path : "");
    answer = at ? nlohmann::json::array({at->x, at->y}).dump() : "null";
    return answer.c_str();
}

// The touch controls of the running scene: the screen size, the stick (centre and radius) and each
// zone's rectangle (x, y, width, height), in drawable pixels with the origin at the bottom left.
EMSCRIPTEN_KEEPALIVE const char* rotorstorm_controls() {
    using namespace web;
    nlohmann::json j = nullptr;
    if (pageEngine && pageEngine->hasScene()) {
        if (auto* c = pageEngine->scene().findObjectOfType<engine::TouchController>()) {
            j = nlohmann::json::object();
            j["stick"] = {c->stickCentreOnScreen().x, c->stickCentreOnScreen().y, c->stickRadiusOnScreen()};
            nlohmann::json zones = nlohmann::json::array();
            for (int i = 0; i < c->zoneCount(); ++i) {
                const engine::Rect& r = c->zone(i).screenRect();
                zones.push_back({r.x, r.y, r.w, r.h});
            }
            j["zones"] = zones;
        }
    }
    answer = j.dump();
    return answer.c_str();
}

// What the pilot bot would do with the controls now: {"horizontal", "vertical", "zones"}, or null outside
// a running mission. Nothing is applied: the game's scripted controls are put back to rest at once, so
// the test that asks works the controls by touch alone.
EMSCRIPTEN_KEEPALIVE const char* rotorstorm_advice() {
    using namespace web;
    static game::PilotBot bot;
    if (!pageEngine || !pageEngine->hasScene() || pageEngine->scene().name() == "main menu" ||
        engine::Time::timeScale() == 0) {
        answer = "null";
        return answer.c_str();
    }
    bot.frame(*pageEngine);
    engine::ScriptedControls& s = engine::Input::scripted();
    answer =
        nlohmann::json{
            {"horizontal", s.axes["Horizontal"]}, {"vertical", s.axes["Vertical"]}, {"zones", s.zones}}
            .dump();
    s = engine::ScriptedControls{};
    return answer.c_str();
}

// Mean frame times since the last reset: {"frames", "stepMs", "intervalMs"}; `reset` starts over.
EMSCRIPTEN_KEEPALIVE const char* rotorstorm_frame_stats(int reset) {
    using namespace web;
    const double n = double(std::max(stats.frames, 1L));
    answer = nlohmann::json{{"frames", stats.frames},
                            {"stepMs", stats.stepMs / n},
                            {"intervalMs", stats.frames > 1 ? stats.intervalMs / (n - 1) : 0.0}}
                 .dump();
    if (reset) stats = FrameStats{};
    return answer.c_str();
}

}  // extern "C"

#pragma once
// The browser build's side of the page (web/index.html): the frame loop the browser drives, links
// opened in a new tab, and the test hooks the page exposes as window.rotorstorm.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace web {

// Hands the loop to the browser: `step` runs once per animation frame until it returns false, when the
// page is told the game has ended. Does not return.
[[noreturn]] void runMainLoop(std::function<bool()> step);

// The running engine and the --watch paths, for the page's report hook; nullptr when none.
void setPageEngine(engine::Engine* engine, const std::vector<std::string>* watch);

}  // namespace web

// Opens `url` in a new browser tab (false when the page could not); the URL opener's browser side.
extern "C" int rotorstorm_open_in_new_tab(const char* url);

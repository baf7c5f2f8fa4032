#include "app/SceneReload.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"

namespace app {

using namespace engine;

const ReloadResult& SceneReload::reload(Engine& engine) {
    const std::string name = engine.hasScene() ? engine.loadedSceneName() : std::string();
    last_ = reloadRunningScene(engine, loader_);
    title_ = last_.reloaded ? "reloaded \"" + name + "\" from disk"
                            : "\"" + name + "\" did not reload; the running scene is kept";
    if (last_.reloaded)
        Log::info(title_);
    else
        Log::warning(title_);
    at_ = Time::unscaledTime();
    any_ = true;
    wrappedFor_ = -1;
    return last_;
}

namespace {

constexpr float kMargin = 12, kPad = 8, kLine = 18;

// `line` cut into pieces no wider than `maxWidth`, at a space or a slash where there is one; the
// pieces after the first are indented.
void wrapInto(std::vector<std::string>& out, const std::string& line, float maxWidth, const GuiStyle& style) {
    std::string rest = line;
    bool first = true;
    while (!rest.empty()) {
        if (Gui::measure(rest, style).x <= maxWidth) {
            out.push_back(std::move(rest));
            return;
        }
        // The longest start of `rest` that fits (at least one character).
        std::size_t lo = 1, hi = rest.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (Gui::measure(rest.substr(0, mid), style).x <= maxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        std::size_t cut = rest.find_last_of(" /", lo - 1);
        cut = cut == std::string::npos || cut < (first ? 1u : 3u) ? lo : cut + 1;
        out.push_back(rest.substr(0, cut));
        rest = "  " + rest.substr(cut);
        first = false;
    }
}

}  // namespace

void SceneReload::draw() const {
    if (!any_) return;
    if (last_.reloaded && last_.problems.empty() && Time::unscaledTime() - at_ > kShownSeconds) return;

    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const GuiStyle text;
    // Long lines (a path and its message) are wrapped to the screen; worked out again only when the
    // result or the screen width changes.
    if (w != wrappedFor_) {
        wrappedFor_ = w;
        wrapped_.clear();
        for (const std::string& p : last_.problems) wrapInto(wrapped_, p, w - 2 * (kMargin + kPad), text);
    }
    // As many problem lines as the screen holds, and a last line for the rest.
    const std::size_t room = static_cast<std::size_t>(std::max(2.0f, (h - 2 * kMargin - 2 * kPad) / kLine));
    std::vector<std::string> lines{title_};
    const std::size_t shown = wrapped_.size() + 1 > room ? room - 2 : wrapped_.size();
    lines.insert(lines.end(), wrapped_.begin(), wrapped_.begin() + long(shown));
    if (shown < wrapped_.size()) lines.push_back(str("... and ", wrapped_.size() - shown, " more lines"));

    float width = 0;
    for (const std::string& l : lines) width = std::max(width, Gui::measure(l, text).x);
    // At the top, in the middle: the HUD keeps its corners.
    const float panelW = std::min(width + 2 * kPad, w - 2 * kMargin);
    const Rect panel{(w - panelW) * 0.5f, kMargin, panelW, float(lines.size()) * kLine + 2 * kPad};
    Gui::box(panel, last_.reloaded ? Vec4(0.05f, 0.2f, 0.08f, 0.85f) : Vec4(0.3f, 0.04f, 0.04f, 0.88f));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        GuiStyle s = text;
        s.bold = i == 0;
        if (i > 0) s.textColour = Vec4(1.0f, 0.85f, 0.8f, 1.0f);
        Gui::label({panel.x + kPad, panel.y + kPad + float(i) * kLine, panel.w - 2 * kPad, kLine}, lines[i],
                   s);
    }
}

}  // namespace app

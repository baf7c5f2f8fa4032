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
    return last_;
}

void SceneReload::draw() const {
    if (!any_) return;
    if (last_.reloaded && last_.problems.empty() && Time::unscaledTime() - at_ > kShownSeconds) return;

    constexpr float kMargin = 12, kPad = 8, kLine = 18;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // As many problem lines as the screen holds, and a last line for the rest.
    const std::size_t room =
        static_cast<std::size_t>(std::max(1.0f, (h - 2 * kMargin - 2 * kPad) / kLine - 1));
    std::vector<std::string> lines{title_};
    const std::size_t shown = last_.problems.size() + 1 > room ? room - 1 : last_.problems.size();
    lines.insert(lines.end(), last_.problems.begin(), last_.problems.begin() + long(shown));
    if (shown < last_.problems.size())
        lines.push_back(str("... and ", last_.problems.size() - shown, " more"));

    GuiStyle text;
    float width = 0;
    for (const std::string& l : lines) width = std::max(width, Gui::measure(l, text).x);
    const Rect panel{kMargin, kMargin, std::min(width + 2 * kPad, w - 2 * kMargin),
                     float(lines.size()) * kLine + 2 * kPad};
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

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/LogSink.h"

namespace engine {

// Opens web pages in the user's browser.
class UrlOpener {
  public:
    // Starts a program from an argument vector; true when it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Only a plain, well-formed https address: "https://", a host of letters, digits, dots and hyphens,
    // an optional port, then a path, query and fragment of URL characters (percent escapes allowed).
    // Spaces, control characters, quotes, backslashes and anything else are refused.
    static bool isSafeHttpsUrl(std::string_view url);

    // Refuses an unsafe address (logged); otherwise starts `xdg-open <url>` without a shell and without
    // waiting for the browser, and logs the outcome. True when the opener was started.
    static bool openUrl(std::string_view url, const LogSink& log = {});

    // Replaces the real program start (tests never open a browser); an empty function restores it.
    static void setUrlLauncherForTesting(Launcher launcher);
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

// Where the game keeps its per-user files.
class DataPaths {
  public:
    // $XDG_DATA_HOME/<app> when XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/<app>
    // (an empty or relative XDG_DATA_HOME is ignored). The folder is created when missing; when that
    // fails the path is still returned and the caller's open reports the problem.
    static std::string userDataDir(const std::string& app = "rotorstorm");

    // userDataDir(app)/content: the player's own scenes/ and templates/, which take the place of the
    // shipped ones of the same name. Only the path: nothing is created.
    static std::string userContentDir(const std::string& app = "rotorstorm");

    // userDataDir(app)/settings.db
    static std::string defaultSettingsPath(const std::string& app = "rotorstorm");
};

}  // namespace engine

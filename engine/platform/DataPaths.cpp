#include "engine/platform/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// An environment value that is usable as a base folder: set, non-empty and absolute.
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

std::string homeDir() {
    std::string home = absoluteEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid());
        pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return {};
}

// The per-user folder of `app`, not created.
std::filesystem::path dataDirOf(const std::string& app) {
    std::filesystem::path base;
    if (std::string xdg = absoluteEnv("XDG_DATA_HOME"); !xdg.empty()) {
        base = xdg;
    } else if (std::string home = homeDir(); !home.empty()) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        // No home at all (a bare service account): fall back to the working folder.
        std::error_code ec;
        base = std::filesystem::current_path(ec);
    }
    return base / app;
}

}  // namespace

std::string DataPaths::userDataDir(const std::string& app) {
    const std::filesystem::path dir = dataDirOf(app);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

std::string DataPaths::userContentDir(const std::string& app) {
    return (dataDirOf(app) / "content").string();
}

std::string DataPaths::defaultSettingsPath(const std::string& app) {
    return (std::filesystem::path(userDataDir(app)) / "settings.db").string();
}

}  // namespace engine

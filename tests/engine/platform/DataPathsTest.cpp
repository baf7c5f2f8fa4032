/*
 * Checks which folder DataPaths picks for user data under different values of HOME and
 * XDG_DATA_HOME, and that asking for it also creates it. ScopedEnv swaps the variables and TempDir
 * supplies the folders. The environment belongs to the whole process, so each override is undone
 * when its scope ends.
 */
#include "engine/platform/DataPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::DataPaths;

// Sets an environment variable for the length of a test and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, since setenv or unsetenv may invalidate the pointer from getenv. A
        // variable that was unset leaves old_ empty, and the destructor then unsets it again
        // instead of leaving an empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataPaths, FollowsXdgDataHomeOnlyWhenAbsolute) {
    rotor_test::TempDir dir;
    const std::string home = dir.file("home");
    const std::string xdg = dir.file("xdg");
    struct Case {
        std::optional<std::string> xdgValue;
        std::string expected;
    };
    const Case cases[] = {
        {std::nullopt, home + "/.local/share/rotorstorm"},
        {"", home + "/.local/share/rotorstorm"},
        {"relative/data", home + "/.local/share/rotorstorm"},
        {xdg, xdg + "/rotorstorm"},
    };
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgValue.value_or("(unset)"));
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        EXPECT_EQ(DataPaths::userDataDir(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(DataPaths::defaultSettingsPath(), c.expected + "/settings.db");
        EXPECT_EQ(DataPaths::userContentDir(), c.expected + "/content");
    }
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    EXPECT_EQ(DataPaths::userDataDir("other"), xdg + "/other");
    // The relative value of the third case must not have made a folder in the working directory.
    EXPECT_FALSE(fs::exists("relative"));
}

}  // namespace

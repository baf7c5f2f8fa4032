#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rotor_test {

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rotor-platform-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Tests may leave folders read-only; open them up again so that they can be removed.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Collects log lines from a LogSink.
struct LogLines {
    std::vector<std::pair<int, std::string>> lines;

    auto sink() {
        return [this](int level, const std::string& message) { lines.emplace_back(level, message); };
    }
    int count(int level) const {
        int n = 0;
        for (const auto& line : lines) n += line.first == level;
        return n;
    }
    bool contains(const std::string& text) const {
        for (const auto& line : lines) {
            if (line.second.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

}  // namespace rotor_test

#pragma once
// The content folder: scenes/*.json and templates/*.json, indexed by the "name" field inside each file
// (content/scenes/flight_test.json holds "name": "flight test"). Other folders (models, ...) are read by
// their own subsystems through root().
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/LoadErrors.h"

namespace engine {

class Content {
  public:
    // No content file may be larger than this.
    static constexpr std::uintmax_t kMaxFileSize = 8u << 20;

    // The content folder to use: `dir` when given (--content DIR); else the installed
    // share/rotorstorm/content beside the program's folder (bin/../share); else the source tree's.
    static std::filesystem::path locate(const std::string& dir = {});

    struct File {
        std::string name;            // the "name" field
        std::filesystem::path path;  // where it is on disk
        std::string display;         // its name in messages: "content/scenes/flight_test.json"
        nlohmann::json doc;          // parsed once, when indexed
        std::string problem;         // when set, the name cannot be used (e.g. two files claim it)
    };

    // Reads and indexes every scene and template file of `root`. Problems are kept in indexErrors().
    explicit Content(std::filesystem::path root, std::uintmax_t maxFileSize = kMaxFileSize);

    const std::filesystem::path& root() const { return root_; }
    std::uintmax_t maxFileSize() const { return maxFileSize_; }
    // "content/<path relative to the content folder>", used in every message about a file.
    std::string display(const std::filesystem::path& file) const;

    const File* scene(const std::string& name) const { return lookup(scenes_, name); }
    const File* templateFile(const std::string& name) const { return lookup(templates_, name); }
    const std::map<std::string, File>& scenes() const { return scenes_; }
    const std::map<std::string, File>& templates() const { return templates_; }
    // Files that could not be indexed (unreadable, too large, malformed, no name, name used twice).
    const LoadErrors& indexErrors() const { return errors_; }

  private:
    static const File* lookup(const std::map<std::string, File>& m, const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? nullptr : &it->second;
    }
    void indexFolder(const std::string& folder, const char* kind, std::map<std::string, File>& into);

    std::filesystem::path root_;
    std::uintmax_t maxFileSize_;
    std::map<std::string, File> scenes_;
    std::map<std::string, File> templates_;
    LoadErrors errors_;
};

}  // namespace engine

#pragma once
// The content folder: scenes/*.json and templates/*.json, indexed by the "name" field inside each file
// (content/scenes/flight_test.json holds "name": "flight test"). Other folders (models, ...) are read by
// their own subsystems through root().
//
// Indexing reads each file only as far as its top-level "name"; the whole file is parsed the first time
// its document is asked for, and kept. A user folder, when given, is indexed the same way after the
// shipped one: its scenes and templates take the place of the shipped ones of the same name.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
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
        std::string problem;         // when set, the name cannot be used (e.g. two files claim it)
        bool fromUser = false;       // found in the user folder
      private:
        friend class Content;
        // Filled on first use by Content::document().
        mutable std::optional<nlohmann::json> doc;
        mutable LoadErrors readErrors;
        mutable bool read = false;
    };

    // Indexes every scene and template file of `root` and then of `userRoot` (when not empty; a missing
    // user folder simply adds nothing). Problems are kept in indexErrors().
    explicit Content(std::filesystem::path root, std::uintmax_t maxFileSize = kMaxFileSize,
                     std::filesystem::path userRoot = {});
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& userRoot() const { return userRoot_; }
    std::uintmax_t maxFileSize() const { return maxFileSize_; }
    // "content/<path relative to the content folder>", used in every message about a shipped file; a
    // file of the user folder is named by its full path, so its maker can find it.
    std::string display(const std::filesystem::path& file) const;

    const File* scene(const std::string& name) const { return lookup(scenes_, name); }
    const File* templateFile(const std::string& name) const { return lookup(templates_, name); }
    const std::map<std::string, File>& scenes() const { return scenes_; }
    const std::map<std::string, File>& templates() const { return templates_; }
    // Files that could not be indexed (unreadable, too large, malformed before their name, no name,
    // name used twice).
    const LoadErrors& indexErrors() const { return errors_; }

    // The whole document of `file` (one of this content's files), parsed on the first call and kept;
    // null, with the file's problems added to `errors` (on every call), when it cannot be read.
    const nlohmann::json* document(const File& file, LoadErrors& errors) const;

  private:
    static const File* lookup(const std::map<std::string, File>& m, const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? nullptr : &it->second;
    }
    void indexFolder(const std::filesystem::path& folder, const char* kind, bool user,
                     std::map<std::string, File>& into);

    std::filesystem::path root_;
    std::filesystem::path userRoot_;
    std::uintmax_t maxFileSize_;
    std::map<std::string, File> scenes_;
    std::map<std::string, File> templates_;
    LoadErrors errors_;
};

}  // namespace engine

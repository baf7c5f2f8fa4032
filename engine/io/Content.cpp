#include "engine/io/Content.h"

#include <algorithm>
#include <vector>

#include "engine/io/JsonFile.h"

#ifndef ROTOR_SOURCE_CONTENT_DIR
#define ROTOR_SOURCE_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

fs::path Content::locate(const std::string& dir) {
    if (!dir.empty()) return fs::path(dir);
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path() / ".." / "share" / "rotorstorm" / "content";
        if (fs::is_directory(installed, ec)) return installed.lexically_normal();
    }
    return fs::path(ROTOR_SOURCE_CONTENT_DIR);
}

Content::Content(fs::path root, std::uintmax_t maxFileSize)
    : root_(std::move(root)), maxFileSize_(maxFileSize) {
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        errors_.add(root_.string(), "", "content folder not found");
        return;
    }
    indexFolder("scenes", "scene", scenes_);
    indexFolder("templates", "template", templates_);
}

std::string Content::display(const fs::path& file) const {
    const fs::path rel = file.lexically_relative(root_);
    if (rel.empty() || *rel.begin() == "..") return file.filename().generic_string();
    return rel == "." ? "content" : "content/" + rel.generic_string();
}

void Content::indexFolder(const std::string& folder, const char* kind, std::map<std::string, File>& into) {
    const fs::path dir = root_ / folder;
    std::error_code ec;
    // A content folder without templates (or scenes) simply has none.
    if (!fs::exists(dir, ec)) return;
    if (!fs::is_directory(dir, ec)) {
        errors_.add(display(dir), "", "not a folder");
        return;
    }
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // the first file of a name is the same on every machine

    for (const fs::path& p : files) {
        File f;
        f.path = p;
        f.display = display(p);
        if (!readJsonFile(p, f.display, maxFileSize_, f.doc, errors_)) continue;
        if (!f.doc.is_object()) {
            errors_.add(f.display, "", std::string("expected a ") + kind + " object");
            continue;
        }
        auto name = f.doc.find("name");
        if (name == f.doc.end() || !name->is_string() || name->get<std::string>().empty()) {
            errors_.add(f.display, "/name", std::string("expected the ") + kind + "'s name");
            continue;
        }
        f.name = name->get<std::string>();
        auto it = into.find(f.name);
        if (it != into.end()) {
            const std::string message = std::string("duplicate ") + kind + " name \"" + f.name +
                                        "\" (also in " + it->second.display + ")";
            errors_.add(f.display, "/name", message);
            if (it->second.problem.empty()) it->second.problem = f.display + ": /name: " + message;
            continue;
        }
        into.emplace(f.name, std::move(f));
    }
}

}  // namespace engine

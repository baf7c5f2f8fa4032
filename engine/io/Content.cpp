/*
 * Builds two tables, scenes and templates, keyed by the name written inside each JSON file. The
 * constructor does all the indexing: it takes the shipped folder first, then lets user files
 * replace entries, and collects problems in errors_ while the remaining files carry on. Each
 * file's text goes through a SAX scan that stops at the name. document() later fills the parsed
 * JSON, or the errors of trying, into the table entry itself, so the pointers handed out point
 * into this object and last no longer than it does.
 */
#include "engine/io/Content.h"

#include <algorithm>
#include <vector>

#include "engine/io/JsonFile.h"

#ifndef ROTOR_SOURCE_CONTENT_DIR
#define ROTOR_SOURCE_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

using json = nlohmann::json;

// Reads a document only until its top-level "name" has been seen; nothing is kept but that name.
class NameScanner final : public nlohmann::json_sax<json> {
  public:
    // A handler that returns false ends the parse, so the scanner sets its result first and then
    // stops. After Found, the rest of the text has not been checked for syntax.
    enum class Result { Found, NotAnObject, NoName, NameNotAString, Malformed };

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool string(string_t& s) override {
        if (nameNext_) {
            name_ = s;
            // An empty name cannot serve as a key, so it is reported in the same way as a name of
            // the wrong type.
            result_ = s.empty() ? Result::NameNotAString : Result::Found;
            return false;
        }
        return value();
    }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            result_ = Result::NotAnObject;
            return false;
        }
        return open();
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // Depth 1 is the inside of the top-level object, so names of nested objects are passed
        // over. In {"objects": [{"name": "a"}], "name": "b"} the first "name" is met at depth 3
        // and ignored, and the second gives "b".
        nameNext_ = depth_ == 1 && k == "name";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const json::exception&) override {
        result_ = Result::Malformed;
        return false;
    }

    Result result() const { return result_; }
    const std::string& name() const { return name_; }

  private:
    bool value() {
        // A value at depth 0 is the whole document, such as a bare 5 or "text".
        if (depth_ == 0) {
            result_ = Result::NotAnObject;
            return false;
        }
        if (nameNext_) {
            result_ = Result::NameNotAString;
            return false;
        }
        return true;
    }
    bool open() {
        if (nameNext_) {
            result_ = Result::NameNotAString;
            return false;
        }
        ++depth_;
        return true;
    }
    bool close() {
        nameNext_ = false;
        --depth_;
        return true;
    }

    int depth_ = 0;
    bool nameNext_ = false;
    // Stays NoName when the top-level object ends without the key, since no handler then changes
    // it.
    Result result_ = Result::NoName;
    std::string name_;
};

}  // namespace

fs::path Content::locate(const std::string& dir) {
    if (!dir.empty()) return fs::path(dir);
    std::error_code ec;
    // The link is readable only where /proc exists; elsewhere ec is set and the source folder is
    // used. A program at /opt/game/bin/run looks in /opt/game/share/rotorstorm/content.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path() / ".." / "share" / "rotorstorm" / "content";
        if (fs::is_directory(installed, ec)) return installed.lexically_normal();
    }
    return fs::path(ROTOR_SOURCE_CONTENT_DIR);
}

Content::Content(fs::path root, std::uintmax_t maxFileSize, fs::path userRoot)
    : root_(std::move(root)), userRoot_(std::move(userRoot)), maxFileSize_(maxFileSize) {
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing. The
    // user folder is still indexed after this error.
    if (!fs::is_directory(root_, ec)) {
        errors_.add(root_.string(), "", "content folder not found");
    } else {
        indexFolder(root_ / "scenes", "scene", false, scenes_);
        indexFolder(root_ / "templates", "template", false, templates_);
    }
    if (userRoot_.empty() || !fs::is_directory(userRoot_, ec)) return;
    // The user's files are indexed on their own (two of them may claim one name), then replace the
    // shipped files of their names.
    for (auto [folder, kind, into] :
         {std::tuple{"scenes", "scene", &scenes_}, std::tuple{"templates", "template", &templates_}}) {
        // A fresh map for each kind means a clash inside the user folder is an error, while
        // sharing a name with a shipped file is not.
        std::map<std::string, File> user;
        indexFolder(userRoot_ / folder, kind, true, user);
        // The whole entry is replaced, including its problem text, so a user scene also makes a
        // name usable that two shipped files had claimed. The message about those two stays in
        // errors_.
        for (auto& [name, file] : user) (*into)[name] = std::move(file);
    }
}

std::string Content::display(const fs::path& file) const {
    if (!userRoot_.empty()) {
        const fs::path rel = file.lexically_relative(userRoot_);
        // A relative path that starts with ".." lies outside the user folder, and an empty one
        // means that the two paths cannot be related.
        if (!rel.empty() && *rel.begin() != "..") return file.lexically_normal().string();
    }
    const fs::path rel = file.lexically_relative(root_);
    // A file under neither folder is shown by its bare file name.
    if (rel.empty() || *rel.begin() == "..") return file.filename().generic_string();
    return rel == "." ? "content" : "content/" + rel.generic_string();
}

void Content::indexFolder(const fs::path& dir, const char* kind, bool user,
                          std::map<std::string, File>& into) {
    std::error_code ec;
    // A content folder without templates (or scenes) simply has none.
    if (!fs::exists(dir, ec)) return;
    if (!fs::is_directory(dir, ec)) {
        errors_.add(display(dir), "", "not a folder");
        return;
    }
    std::vector<fs::path> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Only files directly in the folder are taken, and the extension must match exactly:
        // "sea.JSON" is skipped.
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // the first file of a name is the same on every machine

    std::string text;
    for (const fs::path& p : files) {
        File f;
        f.path = p;
        f.display = display(p);
        f.fromUser = user;
        // readTextFile() has already added the reason for a failure. It also clears text, so one
        // buffer serves all the files.
        if (!readTextFile(p, f.display, maxFileSize_, text, errors_)) continue;
        NameScanner scan;
        // The returned bool is of no use here, because it is false both for a found name and for
        // broken text; scan.result() tells them apart.
        json::sax_parse(text, &scan);
        switch (scan.result()) {
            case NameScanner::Result::Found:
                break;
            case NameScanner::Result::NotAnObject:
                errors_.add(f.display, "", std::string("expected a ") + kind + " object");
                continue;
            case NameScanner::Result::NoName:
            case NameScanner::Result::NameNotAString:
                errors_.add(f.display, "/name", std::string("expected the ") + kind + "'s name");
                continue;
            case NameScanner::Result::Malformed: {
                // Broken before its name: the full parser says where.
                json unused;
                parseJson(text, f.display, unused, errors_);
                continue;
            }
        }
        f.name = scan.name();
        auto it = into.find(f.name);
        if (it != into.end()) {
            const std::string message = std::string("duplicate ") + kind + " name \"" + f.name +
                                        "\" (also in " + it->second.display + ")";
            errors_.add(f.display, "/name", message);
            // The first file keeps the entry but is marked, so that asking for the name fails
            // instead of picking one of the two. With a.json and b.json both named "sea", a.json
            // stays indexed and its problem names b.json. The text matches the line that
            // errors_.add() builds, so merging both into one LoadErrors keeps it once.
            if (it->second.problem.empty()) it->second.problem = f.display + ": /name: " + message;
            continue;
        }
        into.emplace(f.name, std::move(f));
    }
}

const nlohmann::json* Content::document(const File& file, LoadErrors& errors) const {
    if (!file.read) {
        // Set before reading, so a file that fails is not read again; its stored errors are handed
        // out on each call instead. Picking up a changed file takes a new Content.
        file.read = true;
        json doc;
        if (readJsonFile(file.path, file.display, maxFileSize_, doc, file.readErrors))
            file.doc = std::move(doc);
    }
    errors.append(file.readErrors);
    return file.doc ? &*file.doc : nullptr;
}

}  // namespace engine

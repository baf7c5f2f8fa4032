/*
 * Reads a file into memory under a size cap and parses it into a JSON document, reporting failures
 * with the place in the document where they occurred. readJsonFile() chains the two steps,
 * readTextFile() and parseJson(), which also work separately. Parsing runs through a SAX builder
 * that keeps a stack of the containers still open; the stack shows both where the next value goes
 * and what path to report. Each step returns false after adding its error.
 */
#include "engine/io/JsonFile.h"

#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Builds the document like the library's own parser, but knows the JSON Pointer of the value being read,
// so that a failure can say where it happened.
class PathTrackingBuilder final : public nlohmann::json_sax<json> {
  public:
    explicit PathTrackingBuilder(json& root) : root_(root) {}

    bool null() override { return place(nullptr); }
    bool boolean(bool v) override { return place(v); }
    bool number_integer(number_integer_t v) override { return place(v); }
    bool number_unsigned(number_unsigned_t v) override { return place(v); }
    bool number_float(number_float_t v, const string_t&) override { return place(v); }
    bool string(string_t& v) override { return place(std::move(v)); }
    // JSON text has no binary values, but the SAX interface requires the handler.
    bool binary(binary_t& v) override { return place(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override {
        Frame& f = stack_.back();
        // The key is stored before the duplicate check so that the reported path includes it:
        // {"a": 1, "a": 2} fails at /a.
        f.key = k;
        f.keyed = true;
        if (f.value->contains(k)) {
            fail("key \"" + k + "\" given twice");
            return false;
        }
        return true;
    }
    bool end_object() override {
        // The parent's frame keeps its last key, so a missing comma after a closed member is
        // reported at that member: {"a": [1] "b": 2} fails at /a.
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string& token, const json::exception& ex) override {
        // This id marks a number that a double cannot hold, such as 1e999; the token shows it as
        // written.
        if (ex.id == 406)
            fail("number out of range (" + token + ")");
        else
            fail(withoutPrefix(ex.what()));
        return false;
    }

    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }
    const std::string& path() const { return path_; }

  private:
    struct Frame {
        json* value;
        std::string key;
        // False until the first key arrives, so an error just after "{" gets the path of the
        // object itself.
        bool keyed = false;
    };

    static std::string withoutPrefix(const std::string& what) {
        // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
        if (!what.empty() && what.front() == '[') {
            const auto close = what.find("] ");
            if (close != std::string::npos) return what.substr(close + 2);
        }
        return what;
    }

    // Adds one token for each open container, outermost first. For {"objects": [{"a": 1}, {"b": ?
    // the array already holds two elements and is not on top, so it gives 2 - 1 = 1, and the path
    // is /objects/1/b. For [1, 2, ? the array is on top with two elements, so the path is /2.
    std::string currentPath() const {
        std::string p;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.value->is_object()) {
                if (f.keyed) p += "/" + jsonPointerToken(f.key);
            } else {
                // Below the top, the array's last element is the container still open; at the top, the
                // failure is at the element that was about to be added.
                const std::size_t n = f.value->size();
                p += "/" + std::to_string(i + 1 < stack_.size() && n > 0 ? n - 1 : n);
            }
        }
        return p;
    }

    // The path is worked out at once, while the stack still describes the place of the failure.
    void fail(const std::string& message) {
        failed_ = true;
        message_ = message;
        path_ = currentPath();
    }

    json* insert(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = stack_.back();
        if (f.value->is_object()) {
            json& slot = (*f.value)[f.key];
            slot = std::move(v);
            return &slot;
        }
        // Growing the array may move its earlier elements, but those are closed by now and no
        // frame points to them.
        f.value->push_back(std::move(v));
        return &f.value->back();
    }
    bool place(json&& v) {
        insert(std::move(v));
        return true;
    }
    bool open(json&& v) {
        // A container's parent is not touched again until the container closes, so the pointer holds.
        stack_.push_back({insert(std::move(v))});
        return true;
    }

    json& root_;
    std::vector<Frame> stack_;
    bool failed_ = false;
    std::string message_, path_;
};

}  // namespace

bool parseJson(const std::string& text, const std::string& display, nlohmann::json& out, LoadErrors& errors) {
    // The document is built in a local, so out keeps its old value when parsing fails.
    json doc;
    PathTrackingBuilder builder(doc);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // For an exception that did not pass through fail(), the path is empty and the error
        // stands for the whole file.
        errors.add(display, builder.path(), e.what());
        return false;
    }
    if (!ok || builder.failed()) {
        errors.add(display, builder.path(), builder.failed() ? builder.message() : "malformed JSON");
        return false;
    }
    out = std::move(doc);
    return true;
}

bool readTextFile(const std::filesystem::path& file, const std::string& display, std::uintmax_t maxBytes,
                  std::string& text, LoadErrors& errors) {
    text.clear();
    std::error_code ec;
    // A folder or a device is not a regular file either and gets the same message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        errors.add(display, "", "file not found");
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        errors.add(display, "", "cannot read the file size: " + ec.message());
        return false;
    }
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        errors.add(display, "", str("file is too large (", size, " bytes; at most ", maxBytes, ")"));
        return false;
    }
    // Binary mode keeps the bytes as they are on disk, so the count agrees with the file size.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.add(display, "", "cannot open the file");
        return false;
    }
    // The file may have grown since its size was taken: stop one byte past the cap.
    text.reserve(static_cast<std::size_t>(size));
    std::vector<char> chunk(64 * 1024);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and puts the stream in a failed state, yet its
        // bytes are valid; gcount() says how many there are. The cap is checked after each chunk,
        // so text can pass it by one chunk at most.
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            errors.add(display, "", str("file is too large (more than ", maxBytes, " bytes)"));
            return false;
        }
    }
    return true;
}

bool readJsonFile(const std::filesystem::path& file, const std::string& display, std::uintmax_t maxBytes,
                  nlohmann::json& out, LoadErrors& errors) {
    std::string text;
    // A file that could not be read is not parsed, so only the reading error is reported.
    return readTextFile(file, display, maxBytes, text, errors) && parseJson(text, display, out, errors);
}

}  // namespace engine

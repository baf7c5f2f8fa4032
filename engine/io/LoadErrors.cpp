/*
 * Collects error lines without repeats, counts them all but stores a limited number, and turns
 * them into a report or log output.
 */
#include "engine/io/LoadErrors.h"

#include "engine/core/Log.h"

namespace engine {

void LoadErrors::add(const std::string& file, const std::string& jsonPath, const std::string& message) {
    std::string line = file;
    if (!jsonPath.empty()) line += ": " + jsonPath;
    line += ": " + message;
    addLine(line);
}

void LoadErrors::addLine(const std::string& line) {
    // Lines past the cap are remembered here too, so repeating one does not raise the count.
    if (!seen_.insert(line).second) return;
    ++total_;
    if (kept_.size() < kMaxKept) kept_.push_back(line);
}

// A list with 60 problems and 50 kept lines passes on those 50 and adds 10 to the count.
void LoadErrors::append(const LoadErrors& other) {
    for (const auto& line : other.kept_) addLine(line);
    // Problems the other list counted but did not keep still count here.
    if (other.total_ > other.kept_.size()) total_ += other.total_ - other.kept_.size();
}

std::vector<std::string> LoadErrors::report() const {
    std::vector<std::string> out = kept_;
    if (total_ > kept_.size()) out.push_back(str("... and ", total_ - kept_.size(), " more errors"));
    return out;
}

void LoadErrors::log() const {
    for (const auto& line : report()) Log::error(line);
}

std::string jsonPointerToken(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    // One pass over the key means added tildes are not escaped again: "a/b~c" becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace engine

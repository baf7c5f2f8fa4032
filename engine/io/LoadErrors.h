#pragma once
// Problems found while reading content files. Each is one line "file: /json/pointer: message", kept in the
// order found; repeats are dropped, and only the first kMaxKept are kept (the count still grows).
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace engine {

class LoadErrors {
  public:
    static constexpr std::size_t kMaxKept = 50;

    // `jsonPath` is a JSON Pointer ("/objects/2/components/0/maxTilt"); empty for the whole file.
    void add(const std::string& file, const std::string& jsonPath, const std::string& message);
    void addLine(const std::string& line);
    void append(const LoadErrors& other);

    bool empty() const { return total_ == 0; }
    // Distinct problems found, including those past the cap.
    std::size_t count() const { return total_; }
    const std::vector<std::string>& messages() const { return kept_; }
    // The kept messages, plus a closing line saying how many more were left out.
    std::vector<std::string> report() const;
    // Writes report() to the debug log as errors.
    void log() const;

  private:
    std::vector<std::string> kept_;
    std::set<std::string> seen_;
    std::size_t total_ = 0;
};

// One reference token of a JSON Pointer: "~" becomes "~0" and "/" becomes "~1".
std::string jsonPointerToken(const std::string& key);

}  // namespace engine

// The input-script reader (--replay): any text is parsed, and a script that parses is played over the
// frames its lines name, as a replay would. The first byte also picks what the script is read from: a
// regular file (which must read as the text parses), or a pipe nobody writes, a device or a folder
// (which must be refused at once, without blocking or reading forever).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Loads the script from something that is not a regular file: it must be refused.
void refuseOddFile(const fuzz::ScratchDir& dir, std::uint8_t pick) {
    std::string path;
    switch (pick % 4) {
        case 0:
            path = (dir.path() / "pipe").string();
            if (mkfifo(path.c_str(), 0600) != 0) return;
            break;
        case 1:
            path = "/dev/zero";
            break;
        case 2:
            path = (dir.path() / "zero").string();
            if (symlink("/dev/zero", path.c_str()) != 0) return;
            break;
        default:
            path = dir.path().string();
            break;
    }
    std::vector<std::string> errors;
    if (engine::InputScript::load(path, errors) || errors.size() != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchDir dir;
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    auto script = engine::InputScript::parse(text, errors, "fuzz.jsonl");

    if (size > 0 && data[0] % 8 == 0) {
        // From a regular file: read exactly as the text parses.
        dir.clear();
        const std::string path = (dir.path() / "in.jsonl").string();
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        std::vector<std::string> fileErrors;
        const auto loaded = engine::InputScript::load(path, fileErrors);
        if (loaded.has_value() != script.has_value() || fileErrors.size() != errors.size()) std::abort();
        if (loaded && loaded->lines().size() != script->lines().size()) std::abort();
    } else if (size > 0 && data[0] % 8 == 1) {
        dir.clear();
        refuseOddFile(dir, size > 1 ? data[1] : 0);
    }
    if (!script) return 0;

    // Play the frames the lines fall due in (and the one after each), at most a few hundred of them.
    std::set<long> frames;
    for (const auto& line : script->lines()) {
        frames.insert(line.frame);
        if (line.frame < std::numeric_limits<long>::max()) frames.insert(line.frame + 1);
        if (frames.size() > 256) break;
    }
    engine::Input::reset();
    for (long frame : frames) {
        engine::Input::beginFrame();
        script->apply(frame);
        if (script->finished()) break;
    }
    engine::Input::reset();
    return 0;
}

// The input-script reader (--replay): any text is parsed, and a script that parses is played over the
// frames its lines name, as a replay would.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::vector<std::string> errors;
    auto script = engine::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                             errors, "fuzz.jsonl");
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

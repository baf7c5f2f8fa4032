/*
 * Sends messages of all levels through write, which keeps errors, prints by level and then calls
 * the optional sink, with the settings and the error list in one shared LogState.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    LogLevel printLevel = LogLevel::Warning;
    std::vector<std::string> errors;
    std::function<void(LogLevel, const std::string&)> sink;
};
// Built on first use, so that logging also works from the constructors of other statics.
LogState& state() {
    static LogState s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, const std::string& message) {
    LogState& s = state();
    // Kept before the level test, so an error still reaches the list when the print level or the
    // sink changes.
    if (level == LogLevel::Error) s.errors.push_back(message);
    if (level >= s.printLevel) std::fprintf(stderr, "[%s] %s\n", levelName(level), message.c_str());
    if (s.sink) s.sink(level, message);
}

void Log::setPrintLevel(LogLevel level) {
    state().printLevel = level;
}
const std::vector<std::string>& Log::errors() {
    return state().errors;
}
void Log::clearErrors() {
    state().errors.clear();
}
void Log::setSink(std::function<void(LogLevel, const std::string&)> sink) {
    state().sink = std::move(sink);
}

std::function<void(int, const std::string&)> Log::intSink() {
    return [](int level, const std::string& text) {
        // Numbers outside 0 to 2 fall to the nearest end: -1 is logged as info and 5 as an error.
        write(level <= 0 ? LogLevel::Info : level == 1 ? LogLevel::Warning : LogLevel::Error, text);
    };
}

}  // namespace engine

#pragma once
// Debug log with levels. Errors are also kept in order so that a run's report can list them.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// str("a", 1, 'b') concatenates anything that streams.
template <class... Args>
std::string str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

class Log {
  public:
    static void write(LogLevel level, const std::string& message);

    static void debug(const std::string& m) { write(LogLevel::Debug, m); }
    static void info(const std::string& m) { write(LogLevel::Info, m); }
    static void warning(const std::string& m) { write(LogLevel::Warning, m); }
    static void error(const std::string& m) { write(LogLevel::Error, m); }

    // Messages at or above this level go to stderr (default: Warning).
    static void setPrintLevel(LogLevel level);
    // Errors written since start or the last clearErrors(), in order.
    static const std::vector<std::string>& errors();
    static void clearErrors();
    // Optional extra sink (tests use it to capture everything).
    static void setSink(std::function<void(LogLevel, const std::string&)> sink);
    // Adapter for modules that log through a plain (int level, text) callback: 0 info, 1 warning, 2 error.
    static std::function<void(int, const std::string&)> intSink();
};

}  // namespace engine

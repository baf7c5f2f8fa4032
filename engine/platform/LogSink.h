#pragma once

#include <functional>
#include <string>

namespace engine {

// Where the platform services write their log lines. Levels: 0 info, 1 warning, 2 error.
// An empty sink drops the lines.
using LogSink = std::function<void(int level, const std::string& message)>;

enum SinkLevel : int { kLogInfo = 0, kLogWarning = 1, kLogError = 2 };

}  // namespace engine

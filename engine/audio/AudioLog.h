#pragma once
// Where the audio layer writes its log lines. Levels: 0 info, 1 warning, 2 error.
// Without a sink, warnings and errors go to stderr.
#include <functional>
#include <string>

namespace engine {

using AudioLogSink = std::function<void(int level, const std::string& message)>;

void setAudioLogSink(AudioLogSink sink);
void audioLog(int level, const std::string& message);

}  // namespace engine

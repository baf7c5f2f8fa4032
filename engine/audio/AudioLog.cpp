/*
 * Passes each message to the installed sink; with none set, level 0 is dropped and the rest go to
 * stderr, one per line.
 */
#include "engine/audio/AudioLog.h"

#include <cstdio>

namespace engine {
namespace {

AudioLogSink& sinkSlot() {
    static AudioLogSink sink;
    return sink;
}

}  // namespace

void setAudioLogSink(AudioLogSink sink) {
    sinkSlot() = std::move(sink);
}

void audioLog(int level, const std::string& message) {
    if (const AudioLogSink& sink = sinkSlot()) {
        sink(level, message);
    } else if (level >= 1) {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

}  // namespace engine

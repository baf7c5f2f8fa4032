#pragma once
// Writes what the player did as an input script (--record), so that replaying it gives the same input.
//
// Call recordFrame(frame) once per frame after the frame ran. It writes a line for the first frame and
// one for every later frame in which something changed: the stick axes and the pressed zones as the
// touch-control layer saw them (a tap shorter than a frame is one frame of the zone held), the keys released,
// and the primary pointer's presses: "pointer" for one that went down and up within a frame, "pointerDown"
// and "pointerUp" for one held over frames (replayed down and up at those frames and spots, so widget buttons
// click in the same frame).
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class InputRecorder {
  public:
    InputRecorder() = default;
    // Writes to `out` (kept by reference; it must outlive the recorder).
    explicit InputRecorder(std::ostream& out) : out_(&out) {}

    // Opens a file for writing; false (and `error` set) when it cannot be created.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_ != nullptr; }

    // Reads this frame's input from engine::Input and writes a line when it differs from the last.
    void recordFrame(long frame);
    // Writes out what is buffered; false when anything recorded could not be written (a full disk).
    bool flush();
    long linesWritten() const { return lines_; }
    // Writes a stick that moves (and nothing else changes) as "axesTrack" lines, about two characters a
    // frame, instead of one "axes" line a frame. Off by default.
    void setAxesTracks(bool on) { tracks_ = on; }

  private:
    bool extendTrack(long frame, float fromH, float fromV, float h, float v, bool moved);
    void closeTrack();
    static constexpr int kTrackIdleFrames = 30;
    static constexpr int kTrackMaxFrames = 600;

    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    float horizontal_ = 0, vertical_ = 0;
    std::vector<int> zones_;
    bool holding_ = false;  // a "pointerDown" was written and its "pointerUp" is still to come
    long lines_ = 0;
    bool tracks_ = false;
    std::string track_;             // the track under way, from trackStart_
    std::vector<int> trackFrames_;  // where each of its frames ends in track_
    long trackStart_ = 0;
    int trackIdle_ = 0;  // frames at rest at the track's end
};

}  // namespace engine

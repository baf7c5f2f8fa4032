#pragma once
// Writes what the player did as an input script (--record), so that replaying it gives the same input.
//
// Call recordFrame(frame) once per frame after the frame ran. It writes one line for every frame in which
// something changed: the stick axes and the pressed zones as the touch-control layer saw them (a tap
// shorter than a frame is one frame of the zone held), the keys released, and a "pointer" for a pointer
// press (replayed as a press and release at the same spot within that frame).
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
    void flush();
    long linesWritten() const { return lines_; }

  private:
    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_ = nullptr;
    float horizontal_ = 0, vertical_ = 0;
    std::vector<int> zones_;
    long lines_ = 0;
};

}  // namespace engine

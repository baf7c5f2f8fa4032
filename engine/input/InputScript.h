#pragma once
// A recorded or hand-written input session, replayed frame by frame (--replay).
//
// JSON Lines, one object per line; blank lines are skipped:
//   {"frame": 120, "axes": {"Horizontal": 0.5, "Vertical": -1}, "zones": [0, 2], "keys": ["Escape"],
//    "press": "UI Root/Camera/Pause", "pointer": [640, 360]}
// - "frame" (required): the earliest frame the line applies in (frame 0 is the first).
// - "axes": stick axes, kept until a later line changes them (only the axes named change).
// - "zones": the touch-zone ids held from now on (replaces the held set; [] lets go of all).
// - "keys": keys released in that frame (the back key is "Escape").
// - "keysDown": the keys held down from now on (replaces the held set; [] lets go of all): a key held over
//   frames, read through the player's bindings like a real keyboard ("keysDown": ["Space"]).
// - "pointer": a press and release at a screen pixel (origin bottom left), through the real hit testing.
// - "press": the same at the centre of the first shown object that matches this name or path; the line,
//   and every line after it, waits until such an object is shown.
// - "pointerDown" / "pointerUp": [x, y], the pointer going down, and coming up again in a later frame (a
//   press held over frames, as --record writes it: widget buttons click on release).
// - "axesTrack": the stick axes of this frame and the frames after it, a step code for Horizontal and then
//   one for Vertical each frame: the change from the frame before in steps of 1/kAxisSteps, one character
//   for a small change (see appendTrackStep); what a mission's recording writes for a moving stick.
// - "replay": an object describing the recording (what a saved mission replay needs to repeat); the
//   script itself ignores it.
// Lines apply in order. At most one pointer press (from "pointer", "press" or "pointerDown") happens per
// frame: a later line with a press moves on to the next frame. A line has at most one of the pointer
// fields, except that "pointerUp" may come with a press (lifted, then pressed again in that frame).
// Script pointer presses reach the widgets and on-screen textures, not the touch zones or the stick:
// those are held with "zones" and "axes".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct InputScriptLine {
    int lineNumber = 0;  // 1-based, in the source text
    long frame = 0;
    std::map<std::string, float> axes;
    std::optional<std::vector<int>> zones;
    std::vector<std::string> keys;
    std::optional<std::vector<std::string>> keysDown;
    std::optional<std::string> press;
    std::optional<Vec2> pointer;
    std::optional<Vec2> pointerDown, pointerUp;
    std::string axesTrack;
    std::optional<std::string> replay;  // the "replay" object, as JSON text
};

class InputScript {
  public:
    // The screen point (origin bottom left) of the first shown object matching a name or path, if any.
    using PressResolver = std::function<std::optional<Vec2>(const std::string& nameOrPath)>;

    InputScript() = default;

    // Parses JSON Lines. On a malformed line, `errors` gets "<source>:<line>: <what is wrong>" for every
    // bad line and the result is empty.
    static std::optional<InputScript> parse(std::string_view text, std::vector<std::string>& errors,
                                            const std::string& source = "input script");
    // Reads and parses a regular file of at most kMaxFileSize bytes; a file that cannot be read (or is a
    // pipe, a device or too large) is one error.
    static std::optional<InputScript> load(const std::string& path, std::vector<std::string>& errors);
    static constexpr std::uintmax_t kMaxFileSize = 8u << 20;

    // Applies the lines due by `frame` at the input step (after Input::beginFrame and the SDL events).
    void apply(long frame);
    bool finished() const { return next_ >= lines_.size(); }
    // The target a "press" is waiting for, or null.
    const std::string* waitingFor() const;
    const std::vector<InputScriptLine>& lines() const { return lines_; }

    // The widget UI and the on-screen textures install resolvers under an owner key (installing again
    // under the same key replaces it). They are asked in the order installed; the first answer wins.
    static void addPressResolver(const std::string& owner, PressResolver resolver);
    static void removePressResolver(const std::string& owner);
    static std::optional<Vec2> resolvePress(const std::string& nameOrPath);

    // The stick's resolution in a track: axes are whole multiples of 1/kAxisSteps.
    static constexpr int kAxisSteps = 4096;
    // A track's code for a change of `steps`: one character for up to kTrackReach steps either way,
    // else an escape and three characters; and back, from `pos` on (nothing when the text is no step).
    static constexpr int kTrackReach = 44;
    static void appendTrackStep(std::string& track, long steps);
    static std::optional<long> readTrackStep(std::string_view track, std::size_t& pos);

    // A press still waiting after this many frames logs one warning.
    static constexpr long kWaitWarningFrames = 600;

  private:
    std::vector<InputScriptLine> lines_;
    std::size_t next_ = 0;
    std::vector<std::string> keysHeld_;  // by the last "keysDown"
    long waitingSince_ = -1;
    std::optional<std::size_t> track_;  // the line whose "axesTrack" is under way
    std::size_t trackPos_ = 0;          // where its next frame starts
    long trackStart_ = 0;
    bool warned_ = false;
};

}  // namespace engine

/*
 * Turns text holding one JSON object a line into input and plays it into engine::Input frame by
 * frame. load() reads the file and hands the text to parse(), which yields a script only when
 * readLine() found no problem in it, so apply() can count on checked values. apply() remembers its
 * place between calls and must run once a frame with a rising frame number, after
 * Input::beginFrame(). A press whose target cannot be found yet holds back the lines after it;
 * targets are looked up through resolvers shared by all scripts. An axis track, once started, runs
 * on beside the lines.
 */
#include "engine/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

using nlohmann::json;

// Owners and their functions in the order they were first added. It is a vector rather than a map
// because that order decides which resolver is asked first.
struct Resolvers {
    std::vector<std::pair<std::string, InputScript::PressResolver>> list;
};

// Built on the first call, so a resolver can be registered even while other files' static objects
// are still being set up.
Resolvers& resolvers() {
    static Resolvers r;
    return r;
}

// The range is checked on the double, since converting one beyond float's range is undefined: 1e39
// is a finite double but is refused here. `out` is left alone on failure.
bool finiteNumber(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Refuses 1.0 as well as 1.5, because the parser keeps both as floating point. It does not refuse
// negative numbers; the callers check for those.
bool wholeNumber(const json& j, long& out) {
    if (!j.is_number_integer()) return false;
    // The parser stores integers without a minus sign as unsigned 64-bit, so the upper half of
    // that range has to be refused before the cast, or it would turn negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
        out = static_cast<long>(u);
        return true;
    }
    out = static_cast<long>(j.get<std::int64_t>());
    return true;
}

// Reads one line's object; returns the problem, or an empty string when the line is good.
std::string readLine(const json& j, InputScriptLine& line) {
    if (!j.is_object()) return "expected an object like {\"frame\": 0, ...}";
    if (!j.contains("frame")) return "missing \"frame\"";
    // nlohmann::json keeps an object's keys sorted, so fields arrive here alphabetically whatever
    // their order in the text. The order in which they take effect is set in apply().
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "frame") {
            if (!wholeNumber(v, line.frame) || line.frame < 0) return "\"frame\" must be a whole number >= 0";
        } else if (key == "axes") {
            if (!v.is_object()) return "\"axes\" must be an object like {\"Horizontal\": 0.5}";
            for (auto a = v.begin(); a != v.end(); ++a) {
                if (a.key() != "Horizontal" && a.key() != "Vertical")
                    return "unknown axis \"" + a.key() + "\" (axes are \"Horizontal\" and \"Vertical\")";
                float f = 0;
                if (!finiteNumber(a.value(), f) || f < -1 || f > 1)
                    return "axis \"" + a.key() + "\" must be a number from -1 to 1";
                line.axes[a.key()] = f;
            }
        } else if (key == "zones") {
            if (!v.is_array()) return "\"zones\" must be an array of zone ids";
            // Collected apart and then assigned, so that an empty array still sets the optional:
            // "zones": [] lets go of all zones, while a line without the field leaves them as they
            // are.
            std::vector<int> zones;
            for (const json& z : v) {
                long id = 0;
                if (!wholeNumber(z, id) || id < 0 || id > std::numeric_limits<int>::max())
                    return "\"zones\" must hold whole numbers >= 0";
                zones.push_back(static_cast<int>(id));
            }
            line.zones = std::move(zones);
        } else if (key == "keys") {
            if (!v.is_array()) return "\"keys\" must be an array of key names";
            for (const json& k : v) {
                if (!k.is_string() || k.get<std::string>().empty())
                    return "\"keys\" must hold key names like \"Escape\"";
                line.keys.push_back(k.get<std::string>());
            }
        } else if (key == "keysDown") {
            if (!v.is_array()) return "\"keysDown\" must be an array of key names";
            std::vector<std::string> held;
            for (const json& k : v) {
                if (!k.is_string() || k.get<std::string>().empty())
                    return "\"keysDown\" must hold key names like \"Space\"";
                held.push_back(k.get<std::string>());
            }
            // As with zones, an empty array means that no key is held any more, and a missing
            // field means no change.
            line.keysDown = std::move(held);
        } else if (key == "press") {
            if (!v.is_string() || v.get<std::string>().empty())
                return "\"press\" must be the name or path of an object";
            line.press = v.get<std::string>();
        } else if (key == "pointer" || key == "pointerDown" || key == "pointerUp") {
            float x = 0, y = 0;
            if (!v.is_array() || v.size() != 2 || !finiteNumber(v[0], x) || !finiteNumber(v[1], y))
                return "\"" + key + "\" must be [x, y] in screen pixels";
            (key == "pointer"       ? line.pointer
             : key == "pointerDown" ? line.pointerDown
                                    : line.pointerUp) = Vec2(x, y);
        } else if (key == "axesTrack") {
            if (!v.is_string() || v.get<std::string>().empty())
                return "\"axesTrack\" must be a string of steps";
            const std::string& t = v.get<std::string>();
            std::size_t pos = 0, steps = 0;
            // Walks the whole track once with the reader that apply() uses, so a damaged track is
            // reported at load and not in the middle of a replay.
            while (pos < t.size()) {
                if (!InputScript::readTrackStep(t, pos))
                    return "\"axesTrack\" holds something that is not a step";
                ++steps;
            }
            // Each frame takes a horizontal and then a vertical step. An odd count would leave the
            // last frame without its vertical one.
            if (steps % 2 != 0) return "\"axesTrack\" must have a step for each axis in each frame";
            line.axesTrack = t;
        } else if (key == "replay") {
            if (!v.is_object()) return "\"replay\" must be an object";
            line.replay = v.dump();
        } else {
            return "unknown field \"" + key + "\"";
        }
    }
    // "pointerUp" is not counted: it may share a line with a press, as when one press ends and the
    // next begins in the same frame. apply() releases before it presses.
    if (int(line.press.has_value()) + int(line.pointer.has_value()) + int(line.pointerDown.has_value()) > 1)
        return "a line has one of \"press\", \"pointer\" and \"pointerDown\"";
    return {};
}

// Each script line is parsed alone, so a position in the message counts from the start of that
// line; parse() puts the line number within the script in front.
std::string parseMessage(const std::exception& e) {
    // nlohmann's messages start with "[json.exception....] "; the rest says what and where.
    std::string m = e.what();
    const auto close = m.find("] ");
    if (m.rfind("[json.exception", 0) == 0 && close != std::string::npos) m = m.substr(close + 2);
    return "not valid JSON: " + m;
}

}  // namespace

// Goes on after a bad line, so one run reports all of them, but then returns nothing rather than a
// script with gaps. Lines keep the order of the text; their frame numbers are not compared with
// each other.
std::optional<InputScript> InputScript::parse(std::string_view text, std::vector<std::string>& errors,
                                              const std::string& source) {
    InputScript script;
    // The caller's list may already hold errors from elsewhere; only those added here make this
    // parse fail.
    const std::size_t errorsBefore = errors.size();
    int lineNumber = 0;
    std::size_t pos = 0;
    // `<=` lets an empty text, or the end after a final newline, pass through once as a blank
    // line; the checks for end == text.size() then leave the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // For files with CRLF line ends. Without this a blank line would hold "\r", miss the blank
        // test below and be reported as invalid JSON.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.find_first_not_of(" \t") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        InputScriptLine line;
        line.lineNumber = lineNumber;
        std::string problem;
        try {
            problem = readLine(json::parse(raw), line);
        } catch (const json::exception& e) {
            problem = parseMessage(e);
        }
        if (!problem.empty())
            errors.push_back(str(source, ":", lineNumber, ": ", problem));
        else
            script.lines_.push_back(std::move(line));
        if (end == text.size()) break;
    }
    if (errors.size() != errorsBefore) return std::nullopt;
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::vector<std::string>& errors) {
    // Only a regular file is read, and only up to the cap: a pipe nobody writes would block before the
    // first frame, and a device such as /dev/zero never ends. Opening does not wait for a pipe's writer,
    // and the checks are made on what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        errors.push_back(path + ": cannot read the input script (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    // Closes the descriptor on every way out below, including the return through parse().
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        errors.push_back(path + ": cannot read the input script (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        errors.push_back(path + ": is a folder, not an input script");
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        errors.push_back(path +
                         ": is not a regular file (a pipe, device or socket); an input script is read "
                         "only from a file");
        return std::nullopt;
    }
    auto tooLarge = [&] {
        errors.push_back(str(path, ": the input script is too large (at most ", kMaxFileSize, " bytes)"));
        return std::nullopt;
    };
    // Refuses a file already over the cap before reading any of it.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) return tooLarge();
    // The file may grow while it is read: stop one byte past the cap.
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal cut the read short before any data came; this is no error, so it is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            errors.push_back(path + ": cannot read the input script (" + std::strerror(errno) + ")");
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        // A file of exactly kMaxFileSize bytes passes. Checking after each chunk means at most one
        // chunk beyond the cap is held in memory.
        if (text.size() > kMaxFileSize) return tooLarge();
    }
    return parse(text, errors, path);
}

// Null unless the next line is a press that apply() tried and could not resolve. The pointer leads
// into the script's own line, so it must not outlive the script.
const std::string* InputScript::waitingFor() const {
    if (waitingSince_ < 0 || finished()) return nullptr;
    const auto& press = lines_[next_].press;
    return press ? &*press : nullptr;
}

namespace {
// A track's characters: '#' to '~' without the backslash, 91 digits.
constexpr int kDigits = 91;
// Small changes use digits 0 to 2 * kTrackReach and this is the next one up. It must itself be a
// digit below kDigits, so kTrackReach can be at most 44.
constexpr int kEscape = 2 * InputScript::kTrackReach + 1;  // the digit before a three-digit change
// 91 * 91 * 91 is 753571, so the offset is 376785: changes from -376785 to 376785 become 0 to
// 753570, which is just what three digits hold.
constexpr long kEscapeOffset = kDigits * kDigits * kDigits / 2;

// `d` must be 0 to 90. Digits from 57 up move one character on to step over the backslash: 56
// gives '[', 57 gives ']' and 90 gives '~'. digitOf() undoes this.
char digit(int d) {
    return static_cast<char>('#' + d + (d >= '\\' - '#' ? 1 : 0));
}
std::optional<int> digitOf(char c) {
    if (c < '#' || c > '~' || c == '\\') return std::nullopt;
    return c - '#' - (c > '\\' ? 1 : 0);
}
}  // namespace

// Writes one change of one axis, as one character within kTrackReach and as four beyond it. The
// caller adds the horizontal step before the vertical one.
void InputScript::appendTrackStep(std::string& track, long steps) {
    if (steps >= -kTrackReach && steps <= kTrackReach) {
        track += digit(static_cast<int>(steps + kTrackReach));
        return;
    }
    // Most significant digit first. A change of 1000 becomes 377785, written as the digits 45, 56
    // and 44; readTrackStep() gets back (45 * 91 + 56) * 91 + 44 = 377785 and takes the offset off
    // again.
    long v = steps + kEscapeOffset;
    track += digit(kEscape);
    for (long scale = kDigits * kDigits; scale > 0; scale /= kDigits) {
        track += digit(static_cast<int>(v / scale % kDigits));
    }
}

// Moves `pos` past the step only when it could be read; on a bad character or a cut-off step it
// stays where it was.
std::optional<long> InputScript::readTrackStep(std::string_view track, std::size_t& pos) {
    if (pos >= track.size()) return std::nullopt;
    const auto d = digitOf(track[pos]);
    if (!d || *d > kEscape) return std::nullopt;
    if (*d < kEscape) {
        ++pos;
        return *d - kTrackReach;
    }
    // The escape digit and its three digits must all be there.
    if (pos + 4 > track.size()) return std::nullopt;
    long v = 0;
    for (std::size_t i = 1; i <= 3; ++i) {
        const auto x = digitOf(track[pos + i]);
        if (!x) return std::nullopt;
        v = v * kDigits + *x;
    }
    pos += 4;
    return v - kEscapeOffset;
}

namespace {
// Moves a scripted axis by the track's next step (of 1/kAxisSteps) from where it stands.
void stepAxis(const char* name, const std::string& track, std::size_t& pos) {
    float& axis = Input::scripted().axes[name];
    // Counting in whole steps keeps float error from building up over a long track. The division
    // gives the same floats that InputRecorder::extendTrack() requires of the values it records,
    // so a replay meets them exactly.
    const long now =
        std::lround(axis * InputScript::kAxisSteps) + InputScript::readTrackStep(track, pos).value_or(0);
    axis = static_cast<float>(now) / InputScript::kAxisSteps;
}
}  // namespace

// Takes the lines that are due, in order, until one lies ahead or has to wait. Each call uses up
// one frame of a running track, so a second call in the same frame would run it ahead.
void InputScript::apply(long frame) {
    bool pressedThisFrame = false;
    // A track under way gives this frame's axes (a later line of this frame may still set them).
    if (track_ && frame > trackStart_) {
        const std::string& t = lines_[*track_].axesTrack;
        if (trackPos_ < t.size()) {
            stepAxis("Horizontal", t, trackPos_);
            stepAxis("Vertical", t, trackPos_);
        } else {
            track_.reset();
        }
    }
    while (next_ < lines_.size()) {
        const InputScriptLine& line = lines_[next_];
        // A line held back past its frame is still taken later, and so are the lines behind it,
        // several in one call if need be.
        if (line.frame > frame) break;
        const bool presses = line.press || line.pointer || line.pointerDown;
        // Of two "pointer" lines for frame 5 the second is played in frame 6. Breaking off instead
        // of skipping it keeps the lines after it in order.
        if (presses && pressedThisFrame) break;  // one pointer press a frame
        std::optional<Vec2> at = line.pointer;
        if (line.press) {
            at = resolvePress(*line.press);
            if (!at) {
                // -1 stands for not waiting, since 0 is a real frame.
                if (waitingSince_ < 0) waitingSince_ = frame;
                if (!warned_ && frame - waitingSince_ >= kWaitWarningFrames) {
                    Log::warning(str("input script line ", line.lineNumber, ": still waiting for \"",
                                     *line.press, "\" to be shown"));
                    warned_ = true;
                }
                // Leaves before anything of this line is applied, so its axes, zones and keys wait
                // together with the press. The next call asks the resolvers again, while a running
                // track goes on.
                break;
            }
        }
        ScriptedControls& c = Input::scripted();
        for (const auto& [name, value] : line.axes) c.axes[name] = value;
        // Comes after "axes", so a line with both starts the track from the values it has just
        // set. A new track replaces one under way.
        if (!line.axesTrack.empty()) {
            // An index is enough, as the line stays in lines_ after it has been played.
            track_ = next_;
            trackStart_ = frame;
            trackPos_ = 0;
            stepAxis("Horizontal", line.axesTrack, trackPos_);
            stepAxis("Vertical", line.axesTrack, trackPos_);
        }
        if (line.zones) c.zones = *line.zones;
        // "keysDown" is the full set to hold, so only the differences from the last set are sent.
        // From ["Space", "a"] to ["A", "Left"], Space goes up, Left goes down and A stays held
        // without a new press edge, because names are compared in their canonical spelling.
        if (line.keysDown) {
            auto among = [](const std::vector<std::string>& list, const std::string& k) {
                return std::any_of(list.begin(), list.end(), [&](const std::string& x) {
                    return Input::keyName(x) == Input::keyName(k);
                });
            };
            for (const std::string& k : keysHeld_)
                if (!among(*line.keysDown, k)) Input::injectKeyUp(k);
            for (const std::string& k : *line.keysDown)
                if (!among(keysHeld_, k)) Input::injectKeyDown(k);
            keysHeld_ = *line.keysDown;
        }
        for (const std::string& k : line.keys) Input::injectKeyUp(k);
        // Before any press of the same line, so that the old press ends before the new one begins.
        if (line.pointerUp) Input::injectPointerUp(*line.pointerUp);
        if (at) {
            Input::injectTap(*at, true);
            pressedThisFrame = true;
        }
        if (line.pointerDown) {
            Input::injectPointerDown(*line.pointerDown, true);
            pressedThisFrame = true;
        }
        ++next_;
        // The next line starts its own wait and may warn once again.
        waitingSince_ = -1;
        warned_ = false;
    }
}

// Adding again under the same owner replaces the function but keeps its place in the order. A
// function that refers to its owner must be removed before that owner goes away.
void InputScript::addPressResolver(const std::string& owner, PressResolver resolver) {
    auto& list = resolvers().list;
    for (auto& [key, fn] : list)
        if (key == owner) {
            fn = std::move(resolver);
            return;
        }
    list.emplace_back(owner, std::move(resolver));
}

void InputScript::removePressResolver(const std::string& owner) {
    std::erase_if(resolvers().list, [&](const auto& p) { return p.first == owner; });
}

// The first resolver that gives a point wins, in the order of adding. Resolvers must not add or
// remove resolvers while they are asked, as that would change the list under this loop.
std::optional<Vec2> InputScript::resolvePress(const std::string& nameOrPath) {
    for (const auto& [_, fn] : resolvers().list)
        if (fn)
            if (auto p = fn(nameOrPath)) return p;
    return std::nullopt;
}

}  // namespace engine

/*
 * Turns the command line into an AppOptions, one argument at a time from left to right. Each
 * option's branch fetches its values through two small helpers that move the loop index on, checks
 * them and stores them straight into the caller's struct. The first bad argument ends the parsing
 * with a message and the usage text on stderr, and fields set before it keep their new values.
 * Given twice, an option's later value wins, except for the two that append to a list.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdio>
#include <iostream>

namespace app {
namespace {

// The whole string has to be the number: from_chars must succeed and stop at the end. "12x", " 5",
// "+5" and an empty string fail, and so does a value too large for T. After "12x" `out` already
// holds 12, so use it only when this returns true.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

}  // namespace

// Ranges and defaults are written out by hand here, so a change in parseOptions or AppOptions has
// to be repeated in this text.
std::string usage() {
    return "usage: rotorstorm [options]\n"
           "  --headless            run without a window or audio device (fixed 1/60 s frames)\n"
           "  --scene NAME          start in scene NAME (default \"main menu\")\n"
           "  --variant N           level variant 1..30 (as the briefing's play button sets it)\n"
           "  --mission N           stored mission number 1..10 (as the level select stores it)\n"
           "  --frames N            stop after N frames (default: until the game quits)\n"
           "  --seed N              random seed (default 1)\n"
           "  --replay FILE         drive the input from an input script (JSON Lines)\n"
           "  --record FILE         write the input of this run as an input script\n"
           "  --watch-replay FILE   play a saved mission replay (with --headless: to its end, then stop)\n"
           "  --watch-speed N       start watching at 1, 2 or 4 times the speed (0: skip to the end)\n"
           "  --replays DIR         where mission replays are kept (default: replays/ beside the settings)\n"
           "  --autoplay            the pilot bot plays (menus and mission); ends after the outcome\n"
           "  --report FILE|-       write a JSON report at the end of the run ('-': stdout)\n"
           "  --watch PATH          report this object's state (repeatable)\n"
           "  --settings FILE       settings database to use instead of the user's\n"
           "  --content DIR         content folder (scenes, templates, models)\n"
           "  --user-content DIR    scenes and templates that replace the content's own of the same name\n"
           "                        (default: content/ in the user's data folder, unless --content is "
           "given)\n"
           "  --width W --height H  window or screen size (default 1280x720)\n"
           "  --fullscreen          fullscreen window\n"
           "  --screenshot FILE     write the last frame as PNG (windowed runs)\n"
           "  --screenshot-at N FILE  write frame N as PNG (repeatable; fixed-length frames, only those\n"
           "                        drawn)\n"
           "  --help, --version\n";
}

// `args` must not contain the program's name: parsing starts at index 0, and the name would be
// refused as an unknown option.
ParseResult parseOptions(const std::vector<std::string>& args, AppOptions& o) {
    // Returns the result as well as printing, so that a branch can leave with a single `return
    // fail(...)`.
    auto fail = [](const std::string& msg) {
        std::cerr << "rotorstorm: " << msg << "\n" << usage();
        return ParseResult::Error;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even with a leading dash, which is what lets
        // "--report -" through. Moving i keeps the loop from reading the value as an option; `a`
        // still refers to the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Parses as long long and then checks the inclusive range, so 99999999999 is refused here
        // and the callers' casts to int or long lose nothing.
        auto intValue = [&](long long lo, long long hi, long long& out) {
            std::string v;
            if (!value(v)) return false;
            return parseNumber(v, out) && out >= lo && out <= hi;
        };
        long long n = 0;
        std::string s;
        // Leaves at once, so arguments after it are not checked, while a bad one before it has
        // already given Error.
        if (a == "--help" || a == "-h") {
            std::cout << usage();
            return ParseResult::Exit;
        } else if (a == "--version") {
            std::cout << "rotorstorm " << ROTOR_VERSION << "\n";
            return ParseResult::Exit;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--scene") {
            // An empty name is refused, since it would replace the default scene with nothing.
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--variant") {
            if (!intValue(1, 30, n)) return fail("--variant needs a number from 1 to 30");
            o.variant = static_cast<int>(n);
        } else if (a == "--mission") {
            if (!intValue(1, 10, n)) return fail("--mission needs a number from 1 to 10");
            o.mission = static_cast<int>(n);
        } else if (a == "--frames") {
            // The range starts at 0, so the default of -1 (no limit) cannot be typed. The upper
            // limit also fits a 32-bit long.
            if (!intValue(0, 1'000'000'000, n)) return fail("--frames needs a number of frames");
            o.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            // Goes past intValue because a seed may use all 64 bits, more than long long holds.
            // The unsigned type makes from_chars refuse "-1".
            if (!value(s) || !parseNumber(s, o.seed)) return fail("--seed needs a non-negative number");
        } else if (a == "--width") {
            if (!intValue(16, 16384, n)) return fail("--width needs a number of pixels (16..16384)");
            o.width = static_cast<int>(n);
        } else if (a == "--height") {
            if (!intValue(16, 16384, n)) return fail("--height needs a number of pixels (16..16384)");
            o.height = static_cast<int>(n);
        } else if (a == "--replay") {
            // An empty name is accepted here and leaves the field as if the option had not been
            // given.
            if (!value(o.replayFile)) return fail("--replay needs a file");
        } else if (a == "--record") {
            if (!value(o.recordFile)) return fail("--record needs a file");
        } else if (a == "--watch-replay") {
            if (!value(o.watchReplayFile)) return fail("--watch-replay needs a file");
        } else if (a == "--watch-speed") {
            // The range lets 0 to 4 through and 3 is taken out by hand, which leaves the values
            // WatchMode::setSpeed acts on.
            if (!intValue(0, 4, n) || n == 3)
                return fail("--watch-speed needs 1, 2, 4 or 0 (skip to the end)");
            o.watchSpeed = static_cast<int>(n);
        } else if (a == "--replays") {
            if (!value(o.replaysDir) || o.replaysDir.empty()) return fail("--replays needs a folder");
        } else if (a == "--report") {
            // "-" is stored like a file name; writeReport is what turns it into stdout.
            if (!value(o.reportFile)) return fail("--report needs a file or -");
        } else if (a == "--watch") {
            if (!value(s)) return fail("--watch needs an object path");
            o.watch.push_back(s);
        } else if (a == "--settings") {
            if (!value(o.settingsFile)) return fail("--settings needs a file");
        } else if (a == "--content") {
            if (!value(o.contentDir)) return fail("--content needs a folder");
        } else if (a == "--user-content") {
            if (!value(o.userContentDir)) return fail("--user-content needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return fail("--screenshot needs a file");
        } else if (a == "--screenshot-at") {
            // Reads two arguments, and the order of the tests matters: intValue has to move past
            // the number before value() can fetch the file. "--screenshot-at 30 a.png" adds the
            // pair (30, "a.png").
            if (!intValue(1, 1'000'000'000, n) || !value(s) || s.empty())
                return fail("--screenshot-at needs a frame number and a file");
            // Pairs stay in command-line order; they are not sorted by frame.
            o.screenshotsAt.emplace_back(static_cast<long>(n), s);
        } else {
            // A bare word that belongs to no option ends up here too.
            return fail("unknown option " + a);
        }
    }
    return ParseResult::Run;
}

}  // namespace app

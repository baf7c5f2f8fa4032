#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "web/Page.h"
#endif

namespace engine {

namespace {

constexpr std::size_t kMaxUrlLength = 2048;
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved and reserved URL characters, less the quote, which has no business in a store link.
bool isPathChar(char c) {
    // strchr also matches the terminating zero of its string, so without the first test a NUL byte
    // inside the view would count as a path character.
    return isAsciiAlnum(c) || (c != '\0' && std::strchr("-._~!$&()*+,;=:@/?", c) != nullptr);
}

// Dot-separated labels of letters, digits and hyphens; no empty label, no hyphen at either end of one.
bool isValidHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = host.find('.', start);
        // With no further dot the count is npos and substr takes the rest. A trailing dot, as in
        // "a.", leaves an empty last label, which is refused below.
        std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.size() > kMaxLabelLength || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (char c : label) {
            if (!isAsciiAlnum(c) && c != '-') return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// The refused address as it may go into the log: printable ASCII only, and not too long.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 200) out += "...";
    return out;
}

UrlOpener::Launcher& testLauncher() {
    static UrlOpener::Launcher launcher;
    return launcher;
}

#ifndef __EMSCRIPTEN__
// Starts argv[0] (searched on PATH) from an argument vector, with no shell. The program runs as a
// grandchild, so it is reaped by the system rather than by us; we wait only for the short-lived middle
// child and learn over a close-on-exec pipe whether the exec itself worked.
bool spawnDetached(const std::vector<std::string>& argv, std::string* error) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        *error = std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int code = errno;
                (void)!write(fds[1], &code, sizeof code);
            }
            _exit(grandchild < 0 ? 1 : 0);
        }
        setsid();
        int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull > 0) {
            dup2(devNull, STDIN_FILENO);
            close(devNull);
        }
        execvp(args[0], args.data());
        int code = errno;
        (void)!write(fds[1], &code, sizeof code);
        _exit(127);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got;
    do {
        got = read(fds[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(fds[0]);
    if (got == static_cast<ssize_t>(sizeof code)) {
        *error = std::strerror(code);
        return false;
    }
    return true;
}
#endif  // no process start in a browser

}  // namespace

bool UrlOpener::isSafeHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() > kMaxUrlLength || !url.starts_with(kScheme)) return false;
    std::size_t i = kScheme.size();
    std::size_t hostStart = i;
    while (i < url.size() && (isAsciiAlnum(url[i]) || url[i] == '.' || url[i] == '-')) ++i;
    if (!isValidHost(url.substr(hostStart, i - hostStart))) return false;

    if (i < url.size() && url[i] == ':') {
        std::size_t portStart = ++i;
        long port = 0;
        // Five digits at most keep the number small. In ":123456" the loop stops after 12345, and
        // the left-over 6 fails the delimiter check that follows.
        while (i < url.size() && url[i] >= '0' && url[i] <= '9' && i - portStart < 5)
            port = port * 10 + (url[i++] - '0');
        if (i == portStart || port < 1 || port > 65535) return false;
    }
    if (i < url.size() && url[i] != '/' && url[i] != '?' && url[i] != '#') return false;

    bool inFragment = false;
    for (; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            // Both digits must lie inside the view: "%4" at the very end is refused. The loop's
            // own increment then steps past the second digit.
            if (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2])) return false;
            i += 2;
        } else if (c == '#') {
            if (inFragment) return false;
            inFragment = true;
        } else if (!isPathChar(c)) {
            return false;
        }
    }
    return true;
}

bool UrlOpener::openUrl(std::string_view url, const LogSink& log) {
    auto say = [&log](int level, const std::string& message) {
        if (log) log(level, message);
    };
    if (!isSafeHttpsUrl(url)) {
        say(kLogWarning, "open url: refused \"" + printable(url) + "\": not a plain https address");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    std::string error = "the launcher refused";
#ifdef __EMSCRIPTEN__
    // In a browser the page opens it in a new tab.
    error = "the page could not open a tab";
    bool started = testLauncher() ? testLauncher()(argv) : rotorstorm_open_in_new_tab(argv[1].c_str()) != 0;
#else
    bool started = testLauncher() ? testLauncher()(argv) : spawnDetached(argv, &error);
#endif
    if (started) {
        say(kLogInfo, "open url: opening " + argv[1]);
    } else {
        say(kLogError, "open url: could not start xdg-open for " + argv[1] + ": " + error);
    }
    return started;
}

void UrlOpener::setUrlLauncherForTesting(Launcher launcher) {
    testLauncher() = std::move(launcher);
}

}  // namespace engine

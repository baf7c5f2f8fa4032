#pragma once
// Runs the real program headless for an end-to-end test: the arguments given (the program's own path
// first), output into a file, no audio device; the run's JSON report, or null when the program failed.
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rotor_test {

inline nlohmann::json runForReport(std::vector<std::string> args, const std::string& outputFile,
                                   const std::string& reportFile) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int ws = 0;
    if (pid <= 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws) || WEXITSTATUS(ws) != 0) return nullptr;
    std::ifstream in(reportFile);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace rotor_test

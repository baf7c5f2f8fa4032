#pragma once
// Runs a program for an end-to-end test: no shell, output into files, no audio device. The end-to-end
// tests run the real program headless through it.
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace rotor_test {

struct RunOptions {
    std::string outputFile;           // standard output (and standard error, unless errorFile is set)
    std::string errorFile;            // standard error, when apart from the output
    std::filesystem::path directory;  // where it runs (empty: here)
    std::vector<std::pair<std::string, std::string>> environment;  // set on top of the test's own
};

// Runs `args` (the program's path first); gives its exit status, or -1 when it could not run or did not exit.
inline int runProgram(std::vector<std::string> args, const RunOptions& options) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = options.errorFile.empty()
                            ? out
                            : open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int ws = 0;
    if (pid <= 0 || waitpid(pid, &ws, 0) != pid || !WIFEXITED(ws)) return -1;
    return WEXITSTATUS(ws);
}

// Runs the program headless (its path first in `args`) with its output into `outputFile`; the run's JSON
// report from `reportFile`, or null when the program failed.
inline nlohmann::json runForReport(std::vector<std::string> args, const std::string& outputFile,
                                   const std::string& reportFile) {
    if (runProgram(std::move(args), {outputFile}) != 0) return nullptr;
    std::ifstream in(reportFile);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace rotor_test

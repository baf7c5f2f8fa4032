#pragma once
// Shared by the fuzz targets: a quiet log, and a scratch folder of their own for files they must write.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

// Nothing is printed (a fuzzer runs millions of inputs); errors kept for reports are dropped each input.
inline void quietLog() {
    engine::Log::setPrintLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    engine::Log::clearErrors();
}

// A fresh folder under the temp folder for this process, removed again at exit.
class ScratchDir {
  public:
    // In memory (/dev/shm) where there is one: the settings store syncs every write.
    ScratchDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "rotor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes everything inside, keeping the folder.
    void clear() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace fuzz

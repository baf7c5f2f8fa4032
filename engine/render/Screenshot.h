#pragma once
// Saving drawn frames as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA rows from the top; false (reason in the log) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine

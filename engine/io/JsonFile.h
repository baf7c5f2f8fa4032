#pragma once
// Reading content files as JSON. Errors name the file and the JSON Pointer of the place where reading
// stopped ("content/scenes/sea.json: /objects/3: parse error at line 40, column 7: ..."). Numbers too large
// for a double and keys given twice in one object are errors too.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/LoadErrors.h"

namespace engine {

// Parses `text`; false (and errors added under `display`) when it is not valid JSON.
bool parseJson(const std::string& text, const std::string& display, nlohmann::json& out, LoadErrors& errors);

// Reads a file of at most maxBytes bytes into `text`; larger files are refused before reading.
bool readTextFile(const std::filesystem::path& file, const std::string& display, std::uintmax_t maxBytes,
                  std::string& text, LoadErrors& errors);

// Reads and parses a file of at most maxBytes bytes; larger files are refused before reading.
bool readJsonFile(const std::filesystem::path& file, const std::string& display, std::uintmax_t maxBytes,
                  nlohmann::json& out, LoadErrors& errors);

}  // namespace engine

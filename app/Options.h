#pragma once
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace app {

enum class ParseResult { Run, Exit, Error };

// Parses argv into `out`. --help and --version print and give Exit; bad input prints a message to
// stderr and gives Error.
ParseResult parseOptions(const std::vector<std::string>& args, AppOptions& out);
std::string usage();

}  // namespace app

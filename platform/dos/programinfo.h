#pragma once
// What every program answers before it reads its own command line: --help or
// --version as the first argument.
#include <string_view>

namespace qvg::platform {

// The line --version prints: the program's name and the toolkit's version.
void printversion(std::string_view program);

// A program's main, for a run that shows its usage when given no arguments:
// --help shows that usage with exit status 0, --version prints the version
// line, and anything else goes to run as it is.
int programmain(std::string_view program, int argc, char** argv, int (*run)(int argc, const char* const* argv));

}  // namespace qvg::platform

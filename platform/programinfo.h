#pragma once
// What every program answers before it reads its own command line: --help or
// --version as the first argument.
#include <string_view>

enum class ProgramInfo { none, help, version };

ProgramInfo programinfo(int argc, const char* const* argv);

// The line --version prints: the program's name and the toolkit's version.
void printversion(std::string_view program);

#pragma once
// qvg's command line: `qvg SUBCOMMAND ARGS...`, one table of subcommands.
//
// A subcommand is a row of SUBCOMMANDS (cli.cpp) and a file of its own that
// defines its Subcommand. Its run function gets the arguments after its name,
// reports errors with fail() and returns the exit status.
#include <string>
#include <string_view>
#include <vector>

using Args = std::vector<std::string>;

struct Subcommand {
    const char* name;
    const char* summary;  // one line for `qvg --help`
    const char* help;     // the whole text of `qvg help NAME`: usage line, then options
    int (*run)(const Args& args);
};

// The program: 0 done, 1 failed (one line on standard error said why).
int qvgmain(int argc, char** argv);

// Prints "qvg NAME: what" on standard error and returns 1.
int fail(std::string_view subcommand, std::string_view what);
// fail() for a file: "qvg NAME: FILE: what".
int failfile(std::string_view subcommand, std::string_view file, std::string_view what);
// For helpers that return success: false once fail() or failfile() has reported.
inline bool refuse(int) { return false; }

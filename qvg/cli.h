#pragma once
// qvg's command line: `qvg SUBCOMMAND ARGS...`, one table of subcommands.
//
// A subcommand is a row of SUBCOMMANDS (cli.cpp) and a file of its own that
// defines its Subcommand. Its run function gets the arguments after its name,
// reports errors with fail() (or report() for a step's Failure) and returns
// the exit status.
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
// Why a step under a subcommand failed: the file it is about (empty when
// none) and what went wrong. The steps print nothing; the subcommand reports
// the failure and ends.
struct Failure {
    std::string file;
    std::string reason;
};
// Sets failure; returns false.
bool failwith(Failure& failure, std::string file, std::string reason);
// fail() or failfile() for the failure: prints it and returns 1.
int report(std::string_view subcommand, const Failure& failure);

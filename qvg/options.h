#pragma once
// Splitting a subcommand's arguments into operands and options. Options are
// `--name VALUE`, `--name=VALUE`, `-o VALUE` or flags; `--` ends them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qvg/cli.h"

struct KnownOptions {
    std::vector<std::string> valued;  // e.g. "--scale", "-o"
    std::vector<std::string> flags;   // e.g. "--trim"
};

struct ParsedArgs {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;  // the last one given wins
    std::set<std::string> flags;
    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
    std::string value(const std::string& name, const std::string& otherwise = "") const;
};

// False, with error set ("unknown option --x", "--scale needs a value"), when
// an option is not among the known ones or lacks its value.
bool parseargs(const Args& args, const KnownOptions& known, ParsedArgs& parsed, std::string& error);
// parseargs for a subcommand: false with failure set to "ERROR (see qvg help
// NAME)"; nothing is printed.
bool parseoptions(const char* subcommand, const Args& args, const KnownOptions& known, ParsedArgs& parsed,
                  Failure& failure);
// A whole decimal number from low to high; false otherwise.
bool parsenumber(const std::string& text, int low, int high, int& value);

#pragma once
// Every program run that replaces or updates a file, each in a directory set
// up for it, run under the fault layer (tests/support/faultshim.c).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/cli.h"

// The regular files of a directory and their bytes.
using DirState = std::map<std::string, std::vector<std::uint8_t>>;
DirState snapshot(const std::string& dir);

struct Writer {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::function<void(const TempDir&)> setup;
    // Runs whose results are also allowed after a failure (a command of
    // several that did its part before the failure).
    std::vector<std::vector<std::string>> between;
    bool cutshortmember = false;  // an add may leave its member cut short, named by the listing
    std::string failure;          // what a failure's message holds
    std::string lockedfile;       // a file the run keeps locked from its first lock to its end
    // The texts that name the reason for a fault with this errno, any one of
    // them, split by '|' ("" to skip).
    std::function<std::string(int)> reason;
};
const std::vector<Writer>& writers();
// Writer i's name as a test's name may hold it.
std::string testname(std::size_t i);
// A writer's temporary file: ".NAME.partial", or with a random end.
inline bool istemporary(const std::string& name) {
    return name.starts_with('.') && name.find(".partial") != std::string::npos;
}

// A run under the fault layer: fault is KIND:N:ERRNO or empty; log, when not
// empty, receives the calls.
RunResult faultrun(const TempDir& dir, const Writer& writer, const std::string& fault, const std::string& log,
                   const std::vector<std::string>& args = {});
// The log's lines.
std::vector<std::string> loglines(const std::string& log);
// How many calls of kind the log shows (an exchange is a rename).
int callsof(const std::vector<std::string>& log, const std::string& kind);

// A writer's run without a fault: the directory before and after it, what
// each of its between runs leaves, and the file calls it made. False (with a
// failure reported) when the run or one of the between runs failed.
struct Baseline {
    DirState before, after;
    std::vector<DirState> between;
    std::vector<std::string> calls;
};
bool baseline(const Writer& writer, const std::string& log, Baseline& base);
// The library alone differs from a whole state, holding a part of what that
// state's library holds beyond the one before.
bool cutshort(const DirState& now, const DirState& before, const DirState& whole);
// One of the between states.
bool isbetween(const DirState& now, const Baseline& base);

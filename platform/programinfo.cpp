/*
 * Compares argv[1] alone, exactly and in full, to tell a help or version request, and prints the
 * version as one line through consoleline.
 */
#include "platform/programinfo.h"

#include <cstring>
#include <string>

#include "platform/dosfile.h"

ProgramInfo programinfo(int argc, const char* const* argv) {
    if (argc < 2) return ProgramInfo::none;
    if (std::strcmp(argv[1], "--help") == 0) return ProgramInfo::help;
    if (std::strcmp(argv[1], "--version") == 0) return ProgramInfo::version;
    return ProgramInfo::none;
}

void printversion(std::string_view program) { consoleline(std::string(program) + " " + QVG_VERSION); }

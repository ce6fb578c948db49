/*
 * Answers a leading --help or --version itself and hands any other command line unchanged to run.
 */
#include "platform/dos/programinfo.h"

#include <cstring>
#include <string>

#include "platform/dos/dosfile.h"

namespace qvg::platform {

void printversion(std::string_view program) { consoleline(std::string(program) + " " + QVG_VERSION); }

int programmain(std::string_view program, int argc, char** argv, int (*run)(int argc, const char* const* argv)) {
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        // An argc of 1 hides --help from run, whose result is dropped.
        run(1, argv);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        printversion(program);
        return 0;
    }
    return run(argc, argv);
}

}  // namespace qvg::platform

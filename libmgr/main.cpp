#include <csignal>
#include <cstring>

#include "libmgr/hoard.h"
#include "platform/dos/programinfo.h"

int main(int argc, char** argv) {
    // A closed console must not stop the run half way through its commands.
#ifdef SIGPIPE  // Windows has none: there the write fails
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        printhelp();
        return 0;
    }
    return programmain("HOARD", argc, argv, [](int count, const char* const* arguments) {
        return runhoard(std::vector<std::string>(arguments + 1, arguments + count));
    });
}

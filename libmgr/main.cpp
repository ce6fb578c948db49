#include <csignal>

#include "libmgr/hoard.h"
#include "platform/programinfo.h"

int main(int argc, char** argv) {
    // A closed console must not stop the run half way through its commands.
    std::signal(SIGPIPE, SIG_IGN);
    switch (programinfo(argc, argv)) {
        case ProgramInfo::help: return runhoard({});  // the usage screen
        case ProgramInfo::version: printversion("HOARD"); return 0;
        case ProgramInfo::none: break;
    }
    return runhoard(std::vector<std::string>(argv + 1, argv + argc));
}

#include <csignal>

#include "libmgr/hoard.h"

int main(int argc, char** argv) {
    // A closed console must not stop the run half way through its commands.
    std::signal(SIGPIPE, SIG_IGN);
    return runhoard(std::vector<std::string>(argv + 1, argv + argc));
}

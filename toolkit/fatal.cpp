/*
 * Ends the program with a message, each function adding a step before the next: outofmemory
 * composes the figures, fatalintextmode switches the mode, fatalexit writes, flushes and exits.
 */
#include "toolkit/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvg/platform/dos/heap.h"
#include "qvg/toolkit/graphics.h"

namespace qvg::toolkit {

void fatalexit(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fflush(stdout);
    std::exit(1);
}

void fatalintextmode(std::string_view message) {
    textmode();
    fatalexit(message);
}

void outofmemory(std::string_view firstline, std::uint32_t required) {
    std::uint32_t left = heapleft();
    char figures[64];
    // Two ten-digit figures make 52 characters and the terminating zero, within the 64.
    std::snprintf(figures, sizeof figures, "Memory required: %u\nMemory left: %u\n", required, left);
    fatalintextmode(std::string(firstline) + figures);
}

}  // namespace qvg::toolkit

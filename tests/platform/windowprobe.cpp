// A program on the toolkit for the window tests, one job per first argument:
//   close MARKER   opens the window and waits for keys until it is closed
//   draw           draws, waits and polls once each way, back to text mode
//   eof MARKER     waits for a key on its standard input
// MARKER is a file the program's exit routine writes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/graphics.h"
#include "toolkit/input.h"

namespace {

const char* marker = nullptr;

void exitroutine() {
    if (FILE* f = std::fopen(marker, "w")) {
        std::fputs("exit routines ran\n", f);
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
        marker = argv[2];
        std::atexit(exitroutine);
        graphicsmode();
        clearscreen(4);
        waitretrace();
        for (;;) readkey();
    }
    if (argc == 2 && std::strcmp(argv[1], "draw") == 0) {
        graphicsmode();
        clearscreen(2);
        waitretrace();
        keywaiting();
        showscreen();
        textmode();
        std::puts("drawn");
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "eof") == 0) {
        marker = argv[2];
        std::atexit(exitroutine);
        std::printf("%04x\n", readkey());
        return 0;
    }
    std::fputs("usage: windowprobe close MARKER | draw | eof MARKER\n", stderr);
    return 2;
}

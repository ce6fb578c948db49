// A program on the toolkit for the window tests, one job per first argument:
//   close MARKER   opens the window and waits for keys until it is closed
//   draw           draws, waits and polls once each way, back to text mode
//   eof MARKER     waits for a key on its standard input
//   frames         a game loop until its window is closed: each frame clears
//                  the screen, polls, draws the whole screen in one colour
//                  (2 and 14 in turn) slowly, polling as it goes, and waits
//                  for the retrace
//   asks SAVED     asks to see closes; at the first, seen by windowcloserequested
//                  in its game loop, writes SAVED and ends with status 3
//   askskey SAVED  the same seen as the key readkey gives: status 4 (5 if the
//                  close was then counted again)
//   asksnever      asks to see closes but never looks; says "asked" once the
//                  close's key waits
// MARKER is a file the program's exit routine writes. The asking ones say
// "ready" once their window shows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "toolkit/graphics.h"
#include "toolkit/input.h"

namespace {

const char* marker = nullptr;

void save(const char* name) {
    if (FILE* f = std::fopen(name, "w")) {
        std::fputs("saved\n", f);
        std::fclose(f);
    }
}

void openasking() {
    setwindowclose(WINDOW_CLOSE_ASKS);
    graphicsmode();
    clearscreen(4);
    waitretrace();
    std::puts("ready");
    std::fflush(stdout);
}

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
    if (argc == 2 && std::strcmp(argv[1], "frames") == 0) {
        graphicsmode();
        for (int frame = 0;; ++frame) {
            clearscreen(1);
            std::int16_t x, y, buttons;
            mousestate(&x, &y, &buttons);
            setdrawcolor(frame % 2 ? 14 : 2);
            for (std::int16_t row = 0; row < SCREEN_HEIGHT; row += 20) {
                fillrect(0, row, SCREEN_WIDTH - 1, static_cast<std::int16_t>(row + 19));
                keywaiting();
                keydown(SCAN_ESC);
                const timespec pause{0, 2'000'000};  // a drawing that takes longer than a frame period
                nanosleep(&pause, nullptr);
            }
            waitretrace();
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "asks") == 0) {
        openasking();
        for (;;) {
            waitretrace();
            if (windowcloserequested()) break;
        }
        save(argv[2]);
        return 3;
    }
    if (argc == 3 && std::strcmp(argv[1], "askskey") == 0) {
        openasking();
        while (readkey() != KEY_WINDOWCLOSE) {
        }
        save(argv[2]);
        return windowcloserequested() == 0 ? 4 : 5;
    }
    if (argc == 2 && std::strcmp(argv[1], "asksnever") == 0) {
        openasking();
        for (bool said = false;; waitretrace()) {
            if (!said && keywaiting()) {
                std::puts("asked");
                std::fflush(stdout);
                said = true;
            }
        }
    }
    std::fputs("usage: windowprobe close MARKER | draw | eof MARKER | frames | asks SAVED | askskey SAVED | asksnever\n",
               stderr);
    return 2;
}

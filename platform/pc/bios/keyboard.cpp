#include "qvg/platform/pc/keyboard.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/pc/clock/clock.h"
#include "platform/pc/keyboard/keybuffer.h"
#include "platform/pc/keyboard/keystate.h"
#include "platform/pc/keyboard/terminalinput.h"
#include "platform/pc/window/closerequest.h"
#include "platform/pc/window/window.h"

using namespace qvg::platform;

namespace qvg::platform {

namespace {

// keydown and keypressed look at the keys (a poll, and the clock for terminal
// keys) when a look is due. Like the PC's timer interrupt, a ticker thread
// marks one due every POLL_EVERY, so that a loop on keydown alone sees new
// keys, while each call costs a load: a game loop's waitretrace polls anyway.
// The page has no ticker thread: its waits take the keys.
#ifndef __EMSCRIPTEN__
constexpr auto POLL_EVERY = std::chrono::milliseconds(10);
#endif

std::atomic<bool> lookdue{true};
bool tickerstarted = false;
bool fromterminal = false;  // the terminal's keys go to the key state

void startticker() {
    tickerstarted = true;
#ifndef __EMSCRIPTEN__
#ifndef _WIN32  // Windows has no fork, and no signals to keep off the thread
    static bool once = (pthread_atfork(nullptr, nullptr, [] {
        tickerstarted = false;  // a child has no ticker: its first call starts one
        lookdue.store(true, std::memory_order_relaxed);
    }), true);
    (void)once;
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);  // signals stay the program's thread's
#endif
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(POLL_EVERY);
            lookdue.store(true, std::memory_order_relaxed);
        }
    }).detach();
#ifndef _WIN32
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
#endif
}

// Takes every key the terminal has, into the BIOS buffer and the key state.
void taketerminalkeys() {
    uint16_t code = 0;
    while (terminalwaiting() && terminalreadkey(&code)) {
        keybufferstore(code);
        keystatetyped(keystatescanofcode(code), clockms());
    }
}

void look() {
    if (!tickerstarted) startticker();
    const bool terminal = !windowisopen() && isatty(STDIN_FILENO);
    if (windowisopen()) {
        windowpoll();
        windowshow(SHOW_AT_POLL);
    } else if (terminal) {
        fromterminal = true;
        taketerminalkeys();
    }
    keystateexpire(clockms());
    lookdue.store(terminal, std::memory_order_relaxed);  // terminal keys go up by the clock: a look each call
}

}  // namespace

}  // namespace qvg::platform

bool keywaiting(void) {
    if (windowisopen()) {
        windowpoll();
        windowshow(SHOW_AT_POLL);
        return keybufferwaiting();
    }
    if (fromterminal) taketerminalkeys();
    return keybufferwaiting() || terminalwaiting();
}

uint16_t keyboardread(void) {
    uint16_t code = 0;
    for (;;) {
        if (keybuffertake(&code)) {
            if (code == CLOSE_REQUEST_KEY) closekeytaken();
            return code;
        }
        if (windowisopen()) {
            windowpoll();
            windowshow(SHOW_NEXT_FRAME);
            windowwait();
        } else if (terminalreadkey(&code)) {
            if (fromterminal) keystatetyped(keystatescanofcode(code), clockms());
            return code;
        } else {
            std::exit(WINDOW_CLOSED_STATUS);
        }
    }
}

int keyboardstore(uint16_t code) { return keybufferstore(code); }

int keydown(int scan) {
    if (lookdue.load(std::memory_order_relaxed)) look();
    return static_cast<unsigned>(scan) < KEYSTATE_SCANS ? keystatedown[scan] : 0;
}

int keypressed(int scan) {
    if (lookdue.load(std::memory_order_relaxed)) look();
    return keystatetakepresses(scan);
}

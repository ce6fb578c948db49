#include "platform/pc/keyboard/terminalinput.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/pc/keyboard/terminalkeys.h"

namespace qvg::platform {

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int SEQUENCE_WAIT_MS = 40;

// The signals that end or stop a program at the terminal.
const int ENDING[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

termios saved;
struct sigaction previous[std::size(ENDING)];
volatile sig_atomic_t raw = 0;

uint8_t pending[64];  // bytes read and not yet decoded
size_t held = 0;

void restoreterminal() {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    for (size_t i = 0; i < std::size(ENDING); ++i) sigaction(ENDING[i], &previous[i], nullptr);
    raw = 0;
}

// Puts the terminal back, then lets the signal do what it did before: it is
// raised again and delivered, with the program's own handling, on return.
void onsignal(int signal) {
    const int error = errno;
    if (raw) restoreterminal();
    raise(signal);
    errno = error;
}

// Changing the settings of the controlling terminal from the background would
// stop the program; any other terminal may be changed.
bool inforeground() {
    if (!isatty(STDIN_FILENO)) return false;
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 || foreground == getpgrp();
}

// Raw mode for the length of one wait. A program in the background leaves the
// terminal alone (changing it would stop the program).
void beginraw() {
    if (raw || !inforeground() || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    struct sigaction action {};
    action.sa_handler = onsignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(ENDING); ++i) sigaction(ENDING[i], &action, &previous[i]);
    raw = 1;
    termios keys = saved;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &keys);
}

void endraw() {
    if (raw) restoreterminal();
}

bool readable(int timeoutms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, timeoutms) == 1 && (input.revents & (POLLIN | POLLHUP)) != 0;
}

// Decodes one key from the held bytes; false when they hold no whole key.
bool decodeheld(bool nomore, uint16_t* code) {
    while (held > 0) {
        const size_t took = terminalkey(pending, held, nomore || held == sizeof pending, code);
        if (took == 0) return false;
        std::memmove(pending, pending + took, held - took);
        held -= took;
        if (*code != 0) return true;
    }
    return false;
}

}  // namespace

int terminalwaiting(void) {
    if (!isatty(STDIN_FILENO)) return 0;
    if (held > 0) return 1;
    beginraw();
    const bool waiting = readable(0);
    endraw();
    return waiting;
}

int terminalreadkey(uint16_t* code) {
    for (;;) {
        if (decodeheld(false, code)) return 1;
        beginraw();
        // The start of a sequence: the rest comes at once or the key was Esc.
        if (held > 0 && !readable(SEQUENCE_WAIT_MS)) {
            endraw();
            if (decodeheld(true, code)) return 1;
            continue;
        }
        const ssize_t got = read(STDIN_FILENO, pending + held, sizeof pending - held);
        const int error = errno;
        endraw();
        if (got > 0) {
            held += static_cast<size_t>(got);
        } else if (got < 0 && error == EINTR) {
            continue;
        } else if (got < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            readable(-1);
        } else {
            return decodeheld(true, code) ? 1 : 0;
        }
    }
}

}  // namespace qvg::platform

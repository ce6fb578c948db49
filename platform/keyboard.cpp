/*
 * Polls terminal input with a zero timeout, so it neither blocks nor reads.
 */
#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

bool keywaiting() {
    if (isatty(STDIN_FILENO) == 0) return false;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
}

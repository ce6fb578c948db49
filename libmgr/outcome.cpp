/*
 * Folds the outcomes noted during a run into runoutcome, where the most serious one stays, and
 * turns that into the exit status.
 */
#include "libmgr/outcome.h"

#include "libmgr/state.h"

const char* const EXIT_STATUS_LINES[] = {
    "Exit status:",
    "    0           every command did what it said (a listing too)",
    "    3           a command did nothing: its file or member was not found, its",
    "                pattern matched nothing, its member name is in the library",
    "                already, there was no password to change, or the new one",
    "                was blank",
    "    1           the password was missing or wrong",
    "    2           an operation failed",
    "A run with several outcomes ends with the most serious: 2, then 1, then 3.",
    "",
};
const int EXIT_STATUS_LINE_COUNT = sizeof EXIT_STATUS_LINES / sizeof EXIT_STATUS_LINES[0];

void noteoutcome(Outcome outcome) {
    // Relies on the enumerators standing in rising severity: refused noted after failed leaves
    // failed, so the status stays 2.
    if (outcome > runoutcome) runoutcome = outcome;
}

int runexitstatus() {
    switch (runoutcome) {
        case Outcome::done: return 0;
        case Outcome::nothingdone: return 3;
        case Outcome::refused: return 1;
        case Outcome::failed: return 2;
    }
    // Reached only when runoutcome holds none of the four enumerators, which counts as a failure.
    return 2;
}

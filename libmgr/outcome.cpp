#include "libmgr/outcome.h"

#include "libmgr/state.h"

namespace {

int severity(Outcome outcome) {
    switch (outcome) {
        case Outcome::done: return 0;
        case Outcome::nothingdone: return 1;
        case Outcome::refused: return 2;
        case Outcome::failed: return 3;
    }
    return 3;
}

}  // namespace

void noteoutcome(Outcome outcome) {
    if (severity(outcome) > severity(runoutcome)) runoutcome = outcome;
}

int runexitstatus() {
    switch (runoutcome) {
        case Outcome::done: return 0;
        case Outcome::nothingdone: return 3;
        case Outcome::refused: return 1;
        case Outcome::failed: return 2;
    }
    return 2;
}

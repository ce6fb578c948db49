#include "libmgr/messages.h"

#include <unistd.h>

#include "libmgr/state.h"
#include "platform/dos/dosfile.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr std::size_t GATHERED_BYTES = 1 << 16;
std::string gathered;  // whole lines, each with its line end

bool terminal() {
    static const bool is = isatty(STDOUT_FILENO) == 1;
    return is;
}

}  // namespace

void saygathered(std::string_view line) {
    gathered += line;
    gathered += '\n';
    if (gathered.size() >= GATHERED_BYTES) flushsaid();
}

void flushsaid() {
    if (gathered.empty()) return;
    // consoleline ends the last line; lines standard output did not take fail the run.
    if (consoleline(std::string_view(gathered).substr(0, gathered.size() - 1)) != DOS_OK) noteoutcome(Outcome::failed);
    gathered.clear();
}

// Names in messages may come from a crafted library or command: no control
// byte reaches the terminal. A console that is gone is no reason to stop
// working on the library, but the lost lines make the run's status 2.
void say(std::string_view line) {
    saygathered(printable(line));
    if (terminal()) flushsaid();
}

void sayfailure(std::string_view line) {
    say(line);
    noteoutcome(Outcome::failed);
}

void saynothingdone(std::string_view line) {
    say(line);
    noteoutcome(Outcome::nothingdone);
}

std::string errortext(int code) { return dosmessage(code); }

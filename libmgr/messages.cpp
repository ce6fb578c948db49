#include "libmgr/messages.h"

#include <unistd.h>

#include "libmgr/state.h"
#include "platform/dos/dosfile.h"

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
    consoleline(std::string_view(gathered).substr(0, gathered.size() - 1));  // consoleline ends the last line
    gathered.clear();
}

// Names in messages may come from a crafted library or command: no control
// byte reaches the terminal. A console that is gone is no reason to stop
// working on the library, so a failed write is not an error here.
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

std::string errortext(int code) {
    switch (code) {
        case DOS_FILE_NOT_FOUND: return "File not found";
        case DOS_PATH_NOT_FOUND: return "Path not found";
        case DOS_TOO_MANY_OPEN_FILES: return "Too many open files";
        case DOS_ACCESS_DENIED: return "Access denied";
        case DOS_INVALID_HANDLE: return "Invalid handle";
        case DOS_WRITE_FAULT: return "Write fault";
        case DOS_WRITE_PROTECTED: return "Disk write-protected";
        case DOS_GENERAL_FAILURE: return "General failure";
        default: return "DOS error " + std::to_string(code);
    }
}

#include "libmgr/messages.h"

#include "libmgr/state.h"
#include "platform/dos/dosfile.h"

// Names in messages may come from a crafted library or command: no control
// byte reaches the terminal. A console that is gone is no reason to stop
// working on the library, so a failed write is not an error here.
void say(std::string_view line) { consoleline(printable(line)); }

void sayfailure(std::string_view line) {
    say(line);
    noteoutcome(Outcome::failed);
}

void saynothingdone(std::string_view line) {
    say(line);
    noteoutcome(Outcome::nothingdone);
}

namespace {
constexpr std::size_t BATCH_BYTES = 1 << 16;
}

void batchline(LineBatch& batch, std::string_view line) {
    if (!batch.text.empty()) batch.text += '\n';
    batch.text += line;
    if (batch.text.size() >= BATCH_BYTES) flushlines(batch);
}

void flushlines(LineBatch& batch) {
    if (batch.text.empty()) return;
    consoleline(batch.text);  // lines made printable by the caller; consoleline ends the last
    batch.text.clear();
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

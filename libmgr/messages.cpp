#include "libmgr/messages.h"

#include "libmgr/state.h"
#include "platform/dos/dosfile.h"

// Names in messages may come from a crafted library or command: no control
// byte reaches the terminal. A console that is gone is no reason to stop
// working on the library, but the lost lines make the run's status 2.
void say(std::string_view line) {
    if (consoleline(printable(line)) != DOS_OK) runfailed = true;
}

void sayfailure(std::string_view line) {
    say(line);
    runfailed = true;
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
    // Lines made printable by the caller; consoleline ends the last.
    if (consoleline(batch.text) != DOS_OK) runfailed = true;
    batch.text.clear();
}

std::string errortext(int code) { return dosmessage(code); }

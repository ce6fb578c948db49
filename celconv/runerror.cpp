// The run-time I/O halt.
#include "celconv/runerror.h"

#include <unistd.h>

#include <cstdio>

#include "platform/dos/dosfile.h"

using namespace qvg::platform;

namespace {

constexpr int DOS_FIRST_CRITICAL = 19;  // write-protected disk
constexpr int DOS_LAST_CRITICAL = 31;   // general failure
constexpr int HALT_FIRST_CRITICAL = 150;

}  // namespace

int haltcode(int doscode) {
    if (doscode == DOS_DISK_FULL) return HALT_DISK_WRITE;
    if (doscode >= DOS_FIRST_CRITICAL && doscode <= DOS_LAST_CRITICAL)
        return doscode - DOS_FIRST_CRITICAL + HALT_FIRST_CRITICAL;
    return doscode;
}

void iocheck(int doscode, CheckSite site) {
    if (doscode != DOS_OK) runtimehalt(haltcode(doscode), site);
}

void runtimehalt(int code, CheckSite site) {
    // Straight to standard output, not through the console: it is the one
    // line still wanted when the console itself has failed, and nothing checks it.
    char line[48];
    int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code,
                               site.segment, site.offset);
    std::uint32_t put = 0;
    filewrite(STDOUT_HANDLE, line, static_cast<std::uint32_t>(length), put);
    _exit(code);
}

// Keys from standard input on Windows: the console's keys through the C
// run-time's _kbhit and _getch (the console gives them without line editing
// or echo, so nothing needs setting or putting back); input that is no
// console is read as it comes. Bytes decode as the terminal's do.
#include <conio.h>
#include <io.h>

#include <cstdio>

#include "platform/pc/terminalinput.h"
#include "platform/pc/terminalkeys.h"

namespace {

// _getch's two-byte keys (0 or 0xE0, then the scan code) are the BIOS's own.
int consolekey(uint16_t* code) {
    int first = _getch();
    if (first == 0 || first == 0xe0) {
        *code = static_cast<uint16_t>(_getch() << 8);
        return 1;
    }
    uint8_t byte = static_cast<uint8_t>(first);
    uint16_t decoded = 0;
    terminalkey(&byte, 1, 1, &decoded);
    *code = decoded;
    return 1;
}

}  // namespace

int terminalwaiting(void) { return _isatty(0) && _kbhit() ? 1 : 0; }

int terminalreadkey(uint16_t* code) {
    if (_isatty(0)) return consolekey(code);
    for (;;) {
        unsigned char byte = 0;
        if (_read(0, &byte, 1) != 1) return 0;
        uint16_t decoded = 0;
        terminalkey(&byte, 1, 1, &decoded);
        if (decoded != 0) {
            *code = decoded;
            return 1;
        }
    }
}

#pragma once
// The run-time I/O halt: every file operation and console write is checked,
// and a failure stops the program at once with a code and the place it stopped.
#include <cstdint>

// Where a check stands in the program: the step in the segment group, the
// check's number within that step in the offset group, both read as written
// ({0x0015, 0x0002} is the second check of step 15).
struct CheckSite {
    std::uint16_t segment;
    std::uint16_t offset;
};

// Halt codes of our own beside the DOS error codes.
constexpr int HALT_DISK_READ = 100;   // a read delivered fewer bytes than the layout needs
constexpr int HALT_DISK_WRITE = 101;  // a disk took fewer bytes than were written

// The halt code for a DOS error code: DOS critical errors (19 to 31) become
// 150 + their critical-error number; every other code stands as it is.
int haltcode(int doscode);

// Stops the run when doscode is not 0: "Runtime error NNN at SSSS:OOOO." on
// standard output, exit status NNN, open files left as they are.
void iocheck(int doscode, CheckSite site);

[[noreturn]] void runtimehalt(int code, CheckSite site);

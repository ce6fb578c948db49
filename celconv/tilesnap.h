#pragma once
// The CEL to block converter: copies a CEL picture's size and pixels into a
// block file and its palette into a palette file.
#include <cstdint>

#include "platform/dos/dosfile.h"

constexpr std::uint32_t BUFFER_BYTES = 5120;

// The program's whole state.
extern FileHandle INFILE;        // the CEL picture being read
extern FileHandle OUTFILE;       // the block file being written
extern FileHandle PAL;           // the palette file being written
extern std::uint16_t JUNK;       // the two bytes skipped at the start of the CEL
extern std::uint16_t DATA;       // the width, then the height, on their way to the block file
extern std::uint16_t RESULT;     // byte count of the last read, and of the header and palette writes
extern std::uint16_t NUMWRITTEN; // byte count of the last write of the copy loop
extern std::uint8_t BUFFER[BUFFER_BYTES];

// One run from the command line to the exit status: 0 done, 1 usage shown.
// A failed file operation or console write ends the process from inside
// (the run-time I/O halt), and so does Ctrl-C, with status 255.
int tilesnap(int argc, const char* const* argv);

#pragma once
// The FILE operand of show, view and info: a file, or a library member
// written LIB:MEMBER, read whole, with the palette a block is shown in.
#include <cstdint>
#include <string>
#include <vector>

#include "qvg/options.h"
#include "qvg/render/render.h"

struct Input {
    std::string name;     // as the user wrote it, for messages
    std::string library;  // empty for a loose file
    std::string member;
    std::vector<std::uint8_t> bytes;
    FileKind kind = FileKind::unknown;  // forced by --as or detected
    std::vector<std::uint8_t> palette;  // for a block: --palette, the .PAL beside it, or empty
    std::string palettefrom;            // where palette came from, or empty for the default colours
    bool damaged = false;               // the load failed on a damaged library

    // The exit status of a load that failed: 2 for damage, else 1.
    int failure() const { return damaged ? 2 : 1; }
};

// Reads the operand, --as, --password and --palette. False after the error
// line has gone to standard error (subcommand names the caller).
bool loadinput(const char* subcommand, const std::string& operand, const ParsedArgs& args, Input& input);

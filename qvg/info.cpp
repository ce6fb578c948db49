// qvg info: what a file is, its facts and its damage.
#include <algorithm>
#include <cstdio>

#include "formats/listing.h"
#include "qvg/input.h"
#include "qvg/subcommands.h"

namespace {

// Takes the FILEs in order and lets no failure stop the rest. The exit status ends as the worst
// seen: one unreadable FILE (1) and one damaged one (2) give 2 in either order.
int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions("info", arguments, {{"--as", "--password"}, {}}, args)) return 1;
    if (args.operands.empty()) return fail("info", "give at least one FILE (see qvg help info)");
    int status = 0;
    for (const std::string& operand : args.operands) {
        Input input;
        if (!loadinput("info", operand, args, input)) {
            // loadinput has already written its error line, so only the status is left to record.
            // max keeps the 2 of an earlier damaged FILE when this one merely cannot be read.
            status = std::max(status, input.failure());
            continue;
        }
        if (args.operands.size() > 1) std::printf("%s:\n", printable(operand).c_str());
        // The kind may still be unknown here; describefile then tries again with the operand's
        // name to go by. Without --password, value gives the empty string.
        for (const std::string& line : describefile(input.bytes.data(), input.bytes.size(), input.kind, operand,
                                                        args.value("--password"))) {
            std::printf("%s\n", printable(line).c_str());
            // The wording of the line sets the status, so this prefix must match the one
            // describefile writes. Lines starting "damaged or unusual:" or "unusual:" do not match
            // and leave the status alone.
            if (line.starts_with("damaged:")) status = 2;
        }
    }
    return status;
}

}  // namespace

const Subcommand INFO_COMMAND = {
    "info",
    "say what a file is: its kind, its facts and anything damaged",
    "usage: qvg info FILE... [--as KIND] [--password P]\n"
    "\n"
    "Prints what each FILE is and its facts, one per line: a sprite file's slots\n"
    "in use and their sizes, a font's glyph sizes and byte size, a palette's 256\n"
    "entries (6-bit values and the colour they show), a block's or a\n"
    "CEL picture's size, a library's members as HOARD lists them, a sound file's\n"
    "(.VOC, .WAV) format, rate and duration, a tracker module's or AdLib song's\n"
    "format, title, length and channels; then anything\n"
    "damaged (lines beginning \"damaged:\"). FILE may be LIB.LIB:MEMBER. A\n"
    "protected library's members are listed only with its password. The exit\n"
    "status is 0, 1 when a FILE cannot be read, 2 when one is damaged (a library\n"
    "cut short is still named a library).\n"
    "\n"
    "Options:\n"
    "  --as KIND     take FILE as KIND: sprites, font, block, palette, cel, library,\n"
    "                sound, music\n"
    "  --password P  the library's password, for its listing and LIB:MEMBER\n",
    run,
};

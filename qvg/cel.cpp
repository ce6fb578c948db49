// qvg cel: a PNG picture as an Animator CEL, which the CEL converter reads.
#include <utility>

#include "formats/cel.h"
#include "qvg/files.h"
#include "qvg/import/importing.h"
#include "qvg/subcommands.h"

namespace {

constexpr char NAME[] = "cel";

// Checks the names, imports the picture as palette indices and saves the finished CEL bytes; a
// failing step ends the run before the output is touched.
int run(const Args& arguments) {
    ParsedArgs args;
    if (!parseoptions(NAME, arguments, {{COLOUR_VALUED_OPTIONS}, {COLOUR_FLAG_OPTIONS}}, args)) return 1;
    if (args.operands.size() != 2) return fail(NAME, "give IMAGE.png and OUT.CEL (see qvg help cel)");
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    // The palette file counts as an input too, so it cannot be overwritten by the CEL. The false
    // makes an output named .png an error, since this command writes no picture.
    if (!outputsapart(NAME, {in, args.value("--palette")}, {out}, false)) return 1;
    PngPicture png;
    IndexedPicture picture;
    if (!importpicture(NAME, in, args, BLOCK_LIMIT, png, picture)) return 1;
    // Narrowing the sides to 16 bits relies on importpicture having been given BLOCK_LIMIT and
    // having refused anything larger.
    std::vector<std::uint8_t> cel = celfilebytes(static_cast<std::uint16_t>(picture.width),
                                                 static_cast<std::uint16_t>(picture.height), picture.palette,
                                                 picture.pixels.data());
    return saveoutputs(NAME, {{out, std::move(cel)}});
}

}  // namespace

const Subcommand CEL_COMMAND = {
    NAME,
    "write a PNG picture as an Animator CEL",
    "usage: qvg cel IMAGE.png OUT.CEL [--palette FILE.pal] [--key RRGGBB] [--dither]\n"
    "\n"
    "Writes an uncompressed 8-bit Animator CEL: the 32-byte header, the palette\n"
    "(768 bytes of 6-bit values) and the pixels, which TILESNAP turns into a\n"
    "block and a palette file. A picture larger than 320 x 200, more than a\n"
    "block holds, is refused.\n"
    "\n"
    "Options:\n"
    COLOUR_OPTIONS_HELP
    "\n"
    "Colours: as for qvg block (see qvg help block).\n",
    run,
};
